import { act, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { createLocalisation } from './localisation';
import { useTranslate } from './useTranslate';

describe('useTranslate', () => {
  it('re-renders the view with the new texts when the language changes', async () => {
    const loc = createLocalisation();
    function Label() {
      const { t, language } = useTranslate(loc);
      return <span>{`${language}|${t('mode.teleport')}|${t('about.version', { version: '1.0.0' })}`}</span>;
    }
    render(<Label />);
    expect(screen.getByText('en|Teleport|Version 1.0.0')).toBeTruthy();
    await act(() => loc.changeLanguage('de'));
    expect(screen.getByText(/^de\|/).textContent).toBe(`de|${loc.translate('mode.teleport')}|${loc.translate('about.version', { version: '1.0.0' })}`);
    expect(loc.translate('mode.teleport')).not.toBe('Teleport');
  });
});
