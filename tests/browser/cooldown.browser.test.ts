import type { BrowserContext, Page } from 'playwright-core';
import { describe, expect, it, vi } from 'vitest';
import { openApp, settingsRecord, settled, startMainScreen, storeState, useBrowser, withStore } from './browser';

// The main screen brings the map, drawn in software WebGL here: pages are slow on this machine.
vi.setConfig({ testTimeout: 90_000 });

const browser = useBrowser();

const T0 = Date.UTC(2026, 0, 15, 9, 0, 0);
const WEEK = 604_800_000;

/** A context of its own with the page clock stopped at T0: no timer fires until the test lets time pass. */
async function pausedApp(storage?: Record<string, string>): Promise<{ page: Page; context: BrowserContext }> {
  const context = await browser().newContext({ viewport: { width: 1200, height: 700 } });
  await context.clock.install({ time: T0 - 60_000 });
  const { page } = await openApp(context, { storage });
  await startMainScreen(page);
  // The map's loading cover takes the pointer until its first frame, which a stopped clock would never draw.
  await page.getByTestId('map-loading').waitFor({ state: 'detached', timeout: 60_000 });
  await page.clock.pauseAt(T0);
  return { page, context };
}

const pillText = (page: Page) => page.getByTestId('cooldown-pill-text').innerText();
const cooldown = (page: Page) =>
  withStore(page, 'simulationStore', '(s) => [s.cooldownEndTime, s.cooldownTotalSeconds]') as Promise<[number | null, number]>;

describe('cooldown pill', () => {
  it('counts down, shrinks its bar, and is gone within 200 ms after the end', async () => {
    const { page, context } = await pausedApp();
    try {
      expect(await page.getByTestId('cooldown-pill').count()).toBe(0);
      await withStore(page, 'simulationStore', '(s) => s.startCooldown(1500)');
      expect(await pillText(page)).toBe('Cooldown 00:45');
      const pill = (await page.getByTestId('cooldown-pill').boundingBox())!;
      // Centred at the top of the map.
      expect(Math.abs(pill.x + pill.width / 2 - 600)).toBeLessThanOrEqual(1);

      await page.clock.runFor(15_000);
      expect(await pillText(page)).toBe('Cooldown 00:30');
      const fill = await page.getByTestId('cooldown-pill-fill').evaluate((e) => (e as HTMLElement).style.width);
      expect(parseFloat(fill)).toBeCloseTo(66.67, 1);

      await page.clock.runFor(29_800);
      expect(await page.getByTestId('cooldown-pill').count()).toBe(1);
      expect(await cooldown(page)).toEqual([T0 + 45_000, 45]);
      // The end passes between two ticks; the next tick, at most 200 ms later, clears it.
      await page.clock.runFor(250);
      expect(await page.getByTestId('cooldown-pill').count()).toBe(0);
      expect(await cooldown(page)).toEqual([null, 0]);
    } finally {
      await context.close();
    }
  });

  it('skip asks under the pill; the backdrop only closes, "Skip" with the box mutes for a week', async () => {
    const { page, context } = await pausedApp();
    try {
      await withStore(page, 'simulationStore', '(s) => s.startCooldown(300000)');
      await page.getByTestId('cooldown-pill-skip').click();
      const [pill, drop] = [await page.getByTestId('cooldown-pill').boundingBox(), await page.getByTestId('cooldown-dropdown').boundingBox()];
      expect(drop!.y).toBeGreaterThan(pill!.y + pill!.height);
      expect(Math.abs(drop!.x + drop!.width / 2 - (pill!.x + pill!.width / 2))).toBeLessThanOrEqual(1);
      expect(await page.getByTestId('cooldown-dropdown').innerText()).toContain("Skipping cooldown may trigger the game's anti-cheat detection");

      await page.mouse.click(100, 600);
      expect(await page.getByTestId('cooldown-dropdown').count()).toBe(0);
      expect((await cooldown(page))[0]).not.toBeNull();

      await page.getByTestId('cooldown-pill-skip').click();
      expect(await page.getByTestId('cooldown-dropdown-suppress').isChecked()).toBe(false);
      await page.getByTestId('cooldown-dropdown-suppress').check();
      await page.getByTestId('cooldown-dropdown-skip').click();
      expect(await page.getByTestId('cooldown-pill').count()).toBe(0);
      expect(await storeState(page, 'settingsStore', 'cooldown.skipWarningMutedUntil')).toBe(T0 + WEEK);

      // Muted: the next skip needs no confirmation.
      await withStore(page, 'simulationStore', '(s) => s.startCooldown(300000)');
      await page.getByTestId('cooldown-pill-skip').click();
      expect(await page.getByTestId('cooldown-dropdown').count()).toBe(0);
      expect(await cooldown(page)).toEqual([null, 0]);
    } finally {
      await context.close();
    }
  });
});

describe('cooldown settings dialog', () => {
  const open = async (page: Page) => {
    await page.getByTestId('titlebar-menu-btn').click();
    await page.getByTestId('menu-app-settings').click();
    await settled(page, 'app-settings-dialog');
  };
  const rows = (page: Page) =>
    page.$$eval('[data-testid="app-settings-dialog"] [role="switch"]', (els) =>
      els.map((e) => `${e.getAttribute('data-testid')}=${e.getAttribute('aria-checked')}`),
    );

  it('"App Settings" opens it; switches save at once; mutes show under their warning; restore brings back the defaults', async () => {
    const stored = JSON.stringify({ theme: 'light', language: 'en', cooldown: { continueWarningMutedUntil: T0 + 5_000 } });
    const { page, context } = await pausedApp({ gps_settings: stored });
    try {
      await open(page);
      expect(await page.getByTestId('app-settings-dialog').innerText()).toMatch(
        /App Settings\s+Enable Cooldown Timer\s+Calculate cooldown time based on teleport distance\s+Location-Based Game Warning[\s\S]+Don't remind for one week[\s\S]+Restore Default Settings/,
      );
      expect((await page.getByTestId('app-settings-dialog').boundingBox())!.width).toBe(420);
      expect(await rows(page)).toEqual([
        'cooldown-setting-enabled=true',
        'cooldown-setting-gameWarning=true', 'cooldown-mute-game=false',
        'cooldown-setting-skipWarning=true', 'cooldown-mute-skip=false',
        'cooldown-setting-continueWarning=true', 'cooldown-mute-continue=true',
      ]);
      // Open dialogs make the title bar inert.
      expect(await storeState(page, 'modalCounter', 'count')).toBe(1);

      await page.getByTestId('cooldown-setting-gameWarning').click();
      await page.getByTestId('cooldown-mute-skip').click();
      await page.getByTestId('cooldown-mute-continue').click();
      await page.getByTestId('cooldown-setting-enabled').click();
      expect(await rows(page)).toEqual([
        'cooldown-setting-enabled=false',
        'cooldown-setting-gameWarning=false',
        'cooldown-setting-skipWarning=true', 'cooldown-mute-skip=true',
        'cooldown-setting-continueWarning=true', 'cooldown-mute-continue=false',
      ]);
      const saved = JSON.parse((await page.evaluate(() => localStorage.getItem('gps_settings')))!).cooldown;
      expect(saved).toEqual({
        enabled: false, gameWarning: false, gameWarningMutedUntil: 0, skipWarning: true, skipWarningMutedUntil: T0 + WEEK,
        continueWarning: true, continueWarningMutedUntil: 0,
      });

      await page.getByTestId('cooldown-reset').click();
      expect(await rows(page)).toEqual([
        'cooldown-setting-enabled=true',
        'cooldown-setting-gameWarning=true', 'cooldown-mute-game=false',
        'cooldown-setting-skipWarning=true', 'cooldown-mute-skip=false',
        'cooldown-setting-continueWarning=true', 'cooldown-mute-continue=false',
      ]);
      await page.getByTestId('app-settings-dialog-close').click();
      expect(await storeState(page, 'modalCounter', 'count')).toBe(0);
    } finally {
      await context.close();
    }
  });

  it('a mute that runs out while the dialog is open shows as off', async () => {
    const stored = settingsRecord();
    const { page, context } = await pausedApp(stored);
    try {
      await withStore(page, 'settingsStore', `(s) => s.updateCooldown({ gameWarningMutedUntil: ${T0 + 1500} })`);
      await open(page);
      expect(await page.getByTestId('cooldown-mute-game').getAttribute('aria-checked')).toBe('true');
      await page.clock.runFor(2000);
      expect(await page.getByTestId('cooldown-mute-game').getAttribute('aria-checked')).toBe('false');
    } finally {
      await context.close();
    }
  });
});
