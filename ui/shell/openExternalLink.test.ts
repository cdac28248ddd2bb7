import { afterEach, describe, expect, it, vi } from 'vitest';
import { createFakeHost, setHost } from '../host';
import { openExternalLink, resolveLink } from './openExternalLink';

afterEach(() => setHost(null));

describe('openExternalLink', () => {
  it.each([
    ['/privacy', 'https://terravo.app/privacy'],
    ['terms', 'https://terravo.app/terms'],
    ['https://example.org/x?y=1', 'https://example.org/x?y=1'],
  ])('%s resolves to %s', (address, url) => {
    expect(resolveLink(address, 'https://terravo.app')).toBe(url);
  });

  it('asks the host to open the resolved address and opens no window', async () => {
    const host = createFakeHost();
    setHost(host);
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await openExternalLink('/privacy');
    expect(host.calls).toEqual([{ cmd: 'open_external_url', args: { url: 'https://terravo.app/privacy' } }]);
    expect(open).not.toHaveBeenCalled();
  });

  it.each([
    ['a host without the command', 'Command open_external_url not found', true],
    ['no host at all', 'Host is not available', true],
    ['a refused address', 'Only http(s) URLs can be opened', false],
    ['a failed hand-off', 'No browser hand-off is available', false],
  ])('%s: a window is opened only when the command is missing', async (_case, error, fallsBack) => {
    const host = createFakeHost();
    host.answer('open_external_url', () => {
      throw new Error(error);
    });
    setHost(host);
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const open = vi.spyOn(window, 'open').mockImplementation(() => {
      throw new Error('blocked');
    });
    await expect(openExternalLink('https://example.org/')).resolves.toBeUndefined();
    if (fallsBack) expect(open).toHaveBeenCalledWith('https://example.org/', '_blank', 'noopener,noreferrer');
    else expect(open).not.toHaveBeenCalled();
    open.mockRestore();
  });
});
