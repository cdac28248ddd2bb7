import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeHost, setHost, type FakeHost } from '../../host';
import type { VersionCheckResult } from './appVersion';
import { UpdateDialog } from './UpdateDialog';

let host: FakeHost;
beforeEach(() => {
  host = createFakeHost();
  setHost(host);
});
afterEach(() => {
  cleanup();
  setHost(null);
});

async function show(data: VersionCheckResult) {
  const onClose = vi.fn();
  render(<UpdateDialog onClose={onClose} check={() => Promise.resolve(data)} />);
  await act(() => new Promise((r) => setTimeout(r, 0)));
  return onClose;
}

const update = { updateAvailable: true, latestVersion: '2.0.0', latestBuildNumber: 200, packageSize: 1536, changelog: 'a\nb' };

describe('UpdateDialog', () => {
  it('a required update offers no way out but the download, and stays open after it', async () => {
    const onClose = await show({ ...update, forceUpdate: true, downloadUrl: 'https://dl.test/2.0.0' });
    expect(screen.queryByTestId('update-close')).toBeNull();
    expect(screen.queryByTestId('update-later')).toBeNull();
    fireEvent.click(screen.getByTestId('update-backdrop'));
    const download = screen.getByTestId('update-download');
    expect(download.textContent).toBe('Update Required');
    fireEvent.click(download);
    await act(() => new Promise((r) => setTimeout(r, 0)));
    expect(host.calls).toEqual([{ cmd: 'open_external_url', args: { url: 'https://dl.test/2.0.0' } }]);
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByTestId('update-dialog')).toBeTruthy();
  });

  it('forceUpdate without a download address is not required: Later and close stay, download is disabled', async () => {
    const onClose = await show({ ...update, forceUpdate: true, downloadUrl: '' });
    expect((screen.getByTestId('update-download') as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByTestId('update-close')).toBeTruthy();
    fireEvent.click(screen.getByTestId('update-later'));
    fireEvent.click(screen.getByTestId('update-backdrop'));
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('shows build, size and notes; leaves out the size row when there is no size', async () => {
    await show({ ...update, downloadUrl: 'https://dl.test/x' });
    expect(screen.getByTestId('update-desc').textContent).toBe('Version 2.0.0 is ready to download');
    expect(screen.getByTestId('update-build').textContent).toBe('200');
    expect(screen.getByTestId('update-size').textContent).toBe('1.5 KB');
    expect(screen.getByTestId('update-changelog').textContent).toBe('a\nb');
    expect(screen.getByTestId('update-download').textContent).toBe('Download Update');
    cleanup();
    await show({ updateAvailable: true });
    expect(screen.queryByTestId('update-size')).toBeNull();
    expect(screen.getByTestId('update-build').textContent).toBe('-');
    expect(screen.getByTestId('update-desc').textContent).toBe('Version 1.0.0 is ready to download');
  });
});
