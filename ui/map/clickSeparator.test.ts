import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { createClickSeparator } from './clickSeparator';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

it('a click counts 200 ms later; a second click restarts the wait; a double-click cancels it', () => {
  const clicks: number[] = [];
  const sep = createClickSeparator<number>((p) => clicks.push(p));
  sep.click(1);
  vi.advanceTimersByTime(199);
  expect(clicks).toEqual([]);
  vi.advanceTimersByTime(1);
  expect(clicks).toEqual([1]);

  // The libraries' order for a double-click: click, click, dblclick.
  sep.click(2);
  vi.advanceTimersByTime(100);
  sep.click(3);
  sep.doubleClick();
  vi.advanceTimersByTime(1000);
  expect(clicks).toEqual([1]);

  sep.click(4);
  sep.dispose();
  vi.advanceTimersByTime(1000);
  expect(clicks).toEqual([1]);
});
