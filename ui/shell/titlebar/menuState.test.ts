import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { createTitleMenu } from './menuState';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const flags = (m: ReturnType<typeof createTitleMenu>) => {
  const { menuOpen, languageOpen, themeOpen } = m.getState();
  return { menuOpen, languageOpen, themeOpen };
};

it('the menu button toggles the menu and always closes both submenus', () => {
  const m = createTitleMenu();
  m.getState().toggleMenu();
  m.getState().enter('language');
  m.getState().toggleMenu();
  expect(flags(m)).toEqual({ menuOpen: false, languageOpen: false, themeOpen: false });
  m.getState().toggleMenu();
  expect(flags(m)).toEqual({ menuOpen: true, languageOpen: false, themeOpen: false });
});

it('a submenu closes 150 ms after the pointer leaves, unless it comes back', () => {
  const m = createTitleMenu();
  m.getState().toggleMenu();
  m.getState().enter('language');
  m.getState().leave('language');
  vi.advanceTimersByTime(149);
  expect(m.getState().languageOpen).toBe(true);
  // Into the submenu: the timer is cancelled.
  m.getState().enter('language');
  vi.advanceTimersByTime(500);
  expect(m.getState().languageOpen).toBe(true);
  m.getState().leave('language');
  vi.advanceTimersByTime(150);
  expect(flags(m)).toEqual({ menuOpen: true, languageOpen: false, themeOpen: false });
});

it('pointing at the other parent opens it, closes this one and cancels both timers', () => {
  const m = createTitleMenu();
  m.getState().toggleMenu();
  m.getState().enter('theme');
  m.getState().leave('theme');
  m.getState().enter('language');
  expect(flags(m)).toEqual({ menuOpen: true, languageOpen: true, themeOpen: false });
  m.getState().leave('language');
  m.getState().enter('theme');
  vi.advanceTimersByTime(1000);
  expect(flags(m)).toEqual({ menuOpen: true, languageOpen: false, themeOpen: true });
});
