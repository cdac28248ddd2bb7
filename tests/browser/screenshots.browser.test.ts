import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { it } from 'vitest';
import { openApp, openSubmenu, settingsRecord, startMainScreen, useBrowser, useContext } from './browser';
import { screenshotChecked } from './screenshot';

// Pictures for a person to look at (build/screenshots/); the test checks that each was written and shows something.
const OUT = fileURLToPath(new URL('../../build/screenshots/', import.meta.url));
mkdirSync(OUT, { recursive: true });

const browser = useBrowser();
const context = useContext(browser);

const VARIANTS = [
  { name: 'light', language: 'en', theme: 'light' },
  { name: 'dark', language: 'en', theme: 'dark' },
  { name: 'ar', language: 'ar', theme: 'light' },
] as const;

async function shoot(page: Page, file: string) {
  // Let animations and the pill's spring settle.
  await page.waitForTimeout(700);
  await screenshotChecked(page, OUT + file);
}

it.each(VARIANTS)('welcome page and main screen, $name', async ({ name, language, theme }) => {
  const { page } = await openApp(context(), { storage: settingsRecord(language, theme) });
  await shoot(page, `welcome-${name}.png`);
  await startMainScreen(page);
  await page.getByTestId('mode-route').click();
  await shoot(page, `main-${name}.png`);
  await openSubmenu(page, 'language');
  await shoot(page, `menu-${name}.png`);
});

it('dialogs, dark', async () => {
  const { page } = await openApp(context(), { storage: settingsRecord('en', 'dark') });
  await page.getByTestId('titlebar-menu-btn').click();
  await page.getByTestId('menu-about').click();
  await shoot(page, 'about-dark.png');
  await page.getByTestId('about-dialog-close').click();
  await page.getByTestId('welcome-notice-link').click();
  await shoot(page, 'notice-dark.png');
  await page.getByTestId('notice-ok').click();
  await page.getByTestId('welcome-checkbox').click();
  await page.getByTestId('welcome-start').click();
  await page.getByTestId('main-area').waitFor();
  await page.evaluate(() => {
    const s = (window as unknown as { __terravoStores: { simulationStore: { getState(): { update(p: object): void } } } }).__terravoStores;
    s.simulationStore.getState().update({ isRouteSimulating: true });
  });
  await page.getByTestId('mode-joystick').click();
  await shoot(page, 'confirm-dark.png');
});

it.each(VARIANTS)('settings panel, every tab and sub-tab, $name', async ({ name, language, theme }) => {
  const { page } = await openApp(context(), { storage: settingsRecord(language, theme) });
  await startMainScreen(page);
  await page.keyboard.press('Control+Comma');
  await shoot(page, `settings-general-${name}.png`);
  await page.getByTestId('settings-tab-simulation').click();
  for (const sub of ['teleport', 'route', 'multiRoute', 'joystick']) {
    await page.getByTestId(`settings-sim-${sub}`).click();
    await shoot(page, `settings-sim-${sub}-${name}.png`);
  }
  await page.getByTestId('settings-tab-about').click();
  await shoot(page, `settings-about-${name}.png`);
});
