import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createFakeHost, setHost, type FakeHost } from '../../host';
import { modalCounter } from '../dialogs/modalCounter';
import { TitleBar } from './TitleBar';

let host: FakeHost;
const flush = () => act(() => new Promise((r) => setTimeout(r, 0)));
const windowCalls = () => host.calls.map((c) => c.cmd).filter((c) => c.startsWith('plugin:window|'));

beforeEach(() => {
  host = createFakeHost();
  host.answer('plugin:window|is_maximized', false);
  setHost(host);
});
afterEach(() => {
  cleanup();
  setHost(null);
  modalCounter.setState({ count: 0 });
});

describe('TitleBar', () => {
  it('reads the maximised flag at first and after every window-resized notification', async () => {
    render(<TitleBar mac={false} />);
    await flush();
    expect(screen.getByTestId('win-maximize').getAttribute('aria-label')).toBe('Maximize');
    host.answer('plugin:window|is_maximized', true);
    act(() => host.emit('window-resized', { maximized: true }));
    await flush();
    expect(screen.getByTestId('win-maximize').getAttribute('aria-label')).toBe('Restore');
    expect(windowCalls()).toEqual(['plugin:window|is_maximized', 'plugin:window|is_maximized']);
    expect(host.calls[0].args).toEqual({ label: 'main' });
  });

  it('drags from the bar, and toggles maximise on a double-click there but not on a button', async () => {
    render(<TitleBar mac={false} />);
    await flush();
    host.calls.length = 0;
    const bar = screen.getByTestId('titlebar');

    fireEvent.mouseDown(screen.getByTestId('win-minimize'), { button: 0, detail: 1 });
    fireEvent.doubleClick(screen.getByTestId('win-minimize'));
    fireEvent.doubleClick(screen.getByTestId('titlebar-menu-btn'));
    fireEvent.mouseDown(bar, { button: 2, detail: 1 });
    await flush();
    expect(windowCalls()).toEqual([]);

    fireEvent.mouseDown(bar, { button: 0, detail: 1 });
    fireEvent.doubleClick(bar);
    await flush();
    expect(windowCalls()).toEqual(['plugin:window|start_dragging', 'plugin:window|is_maximized', 'plugin:window|maximize']);
  });

  it('makes the end buttons and window controls inert while a modal is open', async () => {
    render(<TitleBar mac={false} />);
    await flush();
    act(() => modalCounter.getState().inc());
    expect(screen.getByTestId('titlebar-end').className).toContain('titlebar-end--inert');
    expect(screen.getByTestId('win-controls').className).toContain('win-controls--inert');
    act(() => modalCounter.getState().dec());
    expect(screen.getByTestId('titlebar-end').className).not.toContain('inert');
  });

  it('on macOS shows no window buttons and never asks for the maximised state', async () => {
    render(<TitleBar mac />);
    await flush();
    expect(screen.queryByTestId('win-controls')).toBeNull();
    expect(screen.getByTestId('titlebar').className).toContain('titlebar-drag--mac');
    expect(windowCalls()).toEqual([]);
  });
});
