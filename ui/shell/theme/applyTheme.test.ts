import { afterEach, describe, expect, it, vi } from 'vitest';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { applyTheme, THEME_CHANGED_EVENT, watchSystemTheme } from './applyTheme';

const root = document.documentElement;

function fakeMatchMedia(prefersLight: boolean) {
  const listeners = new Set<() => void>();
  const state = { light: prefersLight };
  vi.stubGlobal('matchMedia', (q: string) => ({
    get matches() {
      return q.includes('light') ? state.light : !state.light;
    },
    addEventListener: (_: string, l: () => void) => listeners.add(l),
    removeEventListener: (_: string, l: () => void) => listeners.delete(l),
  }));
  return {
    flip(light: boolean) {
      state.light = light;
      listeners.forEach((l) => l());
    },
    listeners,
  };
}

afterEach(() => {
  applyTheme('system');
  vi.unstubAllGlobals();
});

describe('applyTheme', () => {
  it.each([
    ['light', 'light', 'light'],
    ['dark', 'dark', 'dark'],
    ['system', null, ''],
    // An unknown stored value stays on the root and forces neither palette.
    ['sepia', 'sepia', 'sepia'],
  ])('%s → data-theme %s, colour-scheme "%s", one notification', (theme, attr, scheme) => {
    applyTheme('dark');
    const seen: unknown[] = [];
    const onChange = (e: Event) => seen.push((e as CustomEvent).detail);
    window.addEventListener(THEME_CHANGED_EVENT, onChange);
    applyTheme(theme);
    window.removeEventListener(THEME_CHANGED_EVENT, onChange);
    expect(root.getAttribute('data-theme')).toBe(attr);
    expect(root.style.colorScheme).toBe(scheme);
    expect(seen).toEqual([{ mode: theme }]);
  });
});

describe('system preference', () => {
  it('re-announces "system" on a live change only while no theme is forced', () => {
    const media = fakeMatchMedia(false);
    const seen: unknown[] = [];
    const onChange = (e: Event) => seen.push((e as CustomEvent).detail);
    window.addEventListener(THEME_CHANGED_EVENT, onChange);
    const stop = watchSystemTheme();
    media.flip(true);
    applyTheme('light');
    seen.length = 0;
    media.flip(false);
    expect(seen).toEqual([]);
    stop();
    expect(media.listeners.size).toBe(0);
    window.removeEventListener(THEME_CHANGED_EVENT, onChange);
  });
});

describe('theme.css', () => {
  const css = readFileSync(join(__dirname, '../../assets/theme.css'), 'utf8');
  const block = (selectorStart: string) => {
    const open = css.indexOf('{', css.indexOf(selectorStart));
    return css
      .slice(open + 1, css.indexOf('}', open))
      .replace(/\/\*[\s\S]*?\*\//g, '')
      .split(';')
      .map((d) => d.trim())
      .filter(Boolean);
  };

  // The light palette is written twice (forced, and by system preference); the two must not drift.
  it('holds the same light palette for the forced and the system case', () => {
    const forced = block(":root[data-theme='light']");
    const bySystem = block(":root:not([data-theme='dark'])");
    expect(forced).toContain('--color-accent: #2563eb');
    expect(forced).toHaveLength(23);
    expect(bySystem).toEqual(forced);
  });

  // WCAG 2 contrast ratio; a few lines, so no library for it.
  const luminance = (hex: string) => {
    const digits = hex.slice(1).length === 3 ? [...hex.slice(1)].map((c) => c + c) : hex.slice(1).match(/../g)!;
    const [r, g, b] = digits.map((d) => {
      const c = parseInt(d, 16) / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const contrast = (a: string, b: string) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
  };

  it.each([
    ['dark', ':root {'],
    ['light', ":root[data-theme='light']"],
  ])('%s: text on the accent colour reads at 4.5:1 or more, hovered too', (_, selector) => {
    const vars = Object.fromEntries(block(selector).map((d) => d.split(':').map((part) => part.trim())));
    for (const background of ['--color-accent', '--color-accent-hover']) {
      expect(contrast(vars['--color-on-accent'], vars[background]), background).toBeGreaterThanOrEqual(4.5);
    }
  });
});
