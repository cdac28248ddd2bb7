import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { chooseFromSubmenu, openApp, useBrowser, useContext } from './browser';

const browser = useBrowser();
const context = useContext(browser);

const DARK_BG = 'rgb(26, 29, 39)';
const LIGHT_BG = 'rgb(255, 255, 255)';

const facts = (page: Page) =>
  page.evaluate(() => ({
    theme: document.documentElement.getAttribute('data-theme'),
    scheme: document.documentElement.style.colorScheme,
    bar: getComputedStyle(document.querySelector('[data-testid="titlebar"]')!).backgroundColor,
    stored: JSON.parse(localStorage.getItem('gps_settings') ?? '{}').theme,
  }));

async function recordThemeEvents(page: Page) {
  await page.evaluate(() => {
    const w = window as unknown as { themeEvents: unknown[] };
    w.themeEvents = [];
    window.addEventListener('theme-changed', (e) => w.themeEvents.push((e as CustomEvent).detail));
  });
  return () => page.evaluate(() => (window as unknown as { themeEvents: unknown[] }).themeEvents);
}

describe('theme', () => {
  it('the appearance menu forces light and dark, stores the choice and announces it', async () => {
    const { page } = await openApp(context());
    await page.emulateMedia({ colorScheme: 'light' });
    const events = await recordThemeEvents(page);

    await chooseFromSubmenu(page, 'theme', 'menu-theme-dark');
    expect(await facts(page)).toEqual({ theme: 'dark', scheme: 'dark', bar: DARK_BG, stored: 'dark' });
    expect(await page.getByTestId('titlebar-menu').count()).toBe(0);

    await chooseFromSubmenu(page, 'theme', 'menu-theme-light');
    await page.emulateMedia({ colorScheme: 'dark' });
    expect(await facts(page)).toEqual({ theme: 'light', scheme: 'light', bar: LIGHT_BG, stored: 'light' });
    expect(await events()).toEqual([{ mode: 'dark' }, { mode: 'light' }]);
    // No system announcement while a theme is forced.
    await page.waitForTimeout(100);
    expect(await events()).toHaveLength(2);

    // The current choice carries the mark.
    await page.getByTestId('titlebar-menu-btn').click();
    await page.getByTestId('menu-theme').hover();
    expect(await page.getByTestId('menu-theme-light').getAttribute('aria-checked')).toBe('true');
    expect(await page.getByTestId('menu-theme-dark').getAttribute('aria-checked')).toBe('false');
  });

  it('"Follow System" drops the attribute and follows the system preference as it changes', async () => {
    const { page } = await openApp(context(), { storage: { gps_settings: JSON.stringify({ theme: 'dark' }) } });
    await page.emulateMedia({ colorScheme: 'dark' });
    expect((await facts(page)).theme).toBe('dark');
    await chooseFromSubmenu(page, 'theme', 'menu-theme-system');
    const events = await recordThemeEvents(page);

    expect(await facts(page)).toEqual({ theme: null, scheme: '', bar: DARK_BG, stored: 'system' });
    await page.emulateMedia({ colorScheme: 'light' });
    expect((await facts(page)).bar).toBe(LIGHT_BG);
    await expect.poll(events).toHaveLength(1);
    await page.emulateMedia({ colorScheme: 'dark' });
    expect((await facts(page)).bar).toBe(DARK_BG);
    // Views that colour themselves outside CSS hear about the system's change too.
    await expect.poll(events).toEqual([{ mode: 'system' }, { mode: 'system' }]);
  });

  it('an unknown stored theme forces neither palette', async () => {
    const { page } = await openApp(context(), { storage: { gps_settings: JSON.stringify({ theme: 'sepia' }) } });
    await page.emulateMedia({ colorScheme: 'light' });
    expect(await facts(page)).toMatchObject({ theme: 'sepia', bar: LIGHT_BG });
    await page.emulateMedia({ colorScheme: 'dark' });
    expect(await facts(page)).toMatchObject({ theme: 'sepia', bar: DARK_BG });
  });
});
