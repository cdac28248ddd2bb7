import type { Page } from 'playwright-core';
import { PNG } from 'pngjs';
import { describe, expect, it } from 'vitest';
import { openApp, settingsRecord, startMainScreen, storeState, useBrowser, useContext, withStore } from './browser';

const browser = useBrowser();
const context = useContext(browser);

const panel = (page: Page) => page.getByTestId('settings-panel');
const stored = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);
const record = async (page: Page) => JSON.parse((await stored(page, 'gps_settings')) ?? 'null');

/** Opens the panel and waits for its opening animation (a scale-in) to end, so that its box is the final one. */
async function openByMenu(page: Page) {
  await page.getByTestId('titlebar-menu-btn').click();
  await page.getByTestId('menu-settings').click();
  await panel(page).waitFor();
  await page.getByTestId('settings-backdrop').evaluate((e) => Promise.all(e.getAnimations({ subtree: true }).map((a) => a.finished)));
}

describe('opening and closing', () => {
  it('opens from the menu and with Ctrl+, (also on the welcome page), covers the window, and is no modal', async () => {
    const { page } = await openApp(context());
    await openByMenu(page);
    expect(await page.getByTestId('titlebar-menu').count()).toBe(0);
    const box = (await panel(page).boundingBox())!;
    expect([box.width, box.height]).toEqual([680, 480]);
    expect((await page.getByTestId('settings-backdrop').boundingBox())!.y).toBe(0);
    expect(await storeState(page, 'modalCounter', 'count')).toBe(0);

    await page.keyboard.press('Escape');
    expect(await panel(page).count()).toBe(0);
    await page.keyboard.press('Control+Comma');
    await panel(page).waitFor();
    // A click inside the box keeps it; the backdrop closes it.
    await page.getByTestId('settings-default-location').click();
    expect(await panel(page).count()).toBe(1);
    await page.mouse.click(20, 20);
    expect(await panel(page).count()).toBe(0);
    expect(await storeState(page, 'settingsStore', 'isOpen')).toBe(false);
  });

  it('remembers the main tab while running; the Simulation tab starts at Teleport each time', async () => {
    const { page } = await openApp(context());
    await page.keyboard.press('Control+Comma');
    expect(await page.getByTestId('settings-tab-general').getAttribute('aria-selected')).toBe('true');
    await page.getByTestId('settings-tab-simulation').click();
    await page.getByTestId('settings-sim-joystick').click();
    await page.getByTestId('settings-sim-content-joystick').waitFor();
    await page.getByTestId('settings-close').click();

    await page.keyboard.press('Control+Comma');
    expect(await page.getByTestId('settings-tab-simulation').getAttribute('aria-selected')).toBe('true');
    expect(await page.getByTestId('settings-sim-teleport').getAttribute('aria-selected')).toBe('true');
    expect(await page.locator('.settings-title').innerText()).toBe('Simulation');
    await page.getByTestId('settings-sim-route').click();
    await page.getByTestId('settings-tab-about').click();
    await page.getByTestId('settings-tab-simulation').click();
    await page.getByTestId('settings-sim-content-teleport').waitFor();
  });

  it('keys do not reach the map under it', async () => {
    const { page } = await openApp(context());
    await startMainScreen(page);
    const seen = await page.evaluateHandle(() => {
      const keys: string[] = [];
      window.addEventListener('keydown', (e) => keys.push(e.key));
      return keys;
    });
    await page.keyboard.press('Control+Comma');
    await page.keyboard.press('w');
    await page.getByTestId('settings-tab-simulation').click();
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Escape');
    await page.keyboard.press('d');
    expect(await seen.evaluate((k) => k.filter((x) => x !== 'Control'))).toEqual([',', 'd']);
  });
});

describe('general tab', () => {
  it('Reset → Cancel keeps everything; Reset → Confirm shows System and English and leaves the store as fresh', async () => {
    const storage = {
      gps_settings: JSON.stringify({ theme: 'dark', language: 'de', defaultZoom: 7, route: { speed: 9 } }),
      route_speed: '12',
      joystick_speed: '4',
    };
    const { page } = await openApp(context(), { storage });
    await page.keyboard.press('Control+Comma');
    expect(await page.getByTestId('settings-theme-dark').getAttribute('aria-pressed')).toBe('true');
    expect(await page.getByTestId('settings-language-button').innerText()).toBe('Deutsch');

    await page.getByTestId('settings-reset').click();
    await page.getByTestId('settings-reset-cancel').click();
    expect(await page.getByTestId('settings-reset-confirm').count()).toBe(0);
    expect(await storeState(page, 'settingsStore', 'theme')).toBe('dark');

    await page.getByTestId('settings-reset').click();
    await page.getByTestId('settings-reset-confirm').click();
    expect(await page.getByTestId('settings-reset').isVisible()).toBe(true);
    expect(await page.getByTestId('settings-theme-system').getAttribute('aria-pressed')).toBe('true');
    expect(await page.getByTestId('settings-language-button').innerText()).toBe('English');
    expect(await page.locator('.settings-title').innerText()).toBe('General');
    expect(await page.evaluate(() => document.documentElement.getAttribute('data-theme'))).not.toBe('dark');
    expect(await page.evaluate(() => ['gps_settings', 'route_speed', 'joystick_speed'].map((k) => localStorage.getItem(k)))).toEqual([null, null, null]);

    // The next change writes a record equal to a fresh one apart from that change.
    const fresh = await withStore(page, 'settingsStore', '(s) => JSON.stringify({ z: s.defaultZoom, r: s.route, c: s.cooldown })');
    expect(JSON.parse(fresh as string)).toEqual({
      z: 13,
      r: { speed: 1.4, directionsProfile: 'driving', realisticMode: false, routePlanning: true, loopCount: 1, loopMode: 'roundTrip' },
      c: { enabled: true, gameWarning: true, gameWarningMutedUntil: 0, skipWarning: true, skipWarningMutedUntil: 0, continueWarning: true, continueWarningMutedUntil: 0 },
    });
  });

  it('theme cards and the language select write through the store', async () => {
    const { page } = await openApp(context());
    await page.keyboard.press('Control+Comma');
    await page.getByTestId('settings-theme-dark').click();
    await page.getByTestId('settings-language-button').click();
    await page.getByTestId('settings-language-option-ja').click();
    expect(await record(page)).toMatchObject({ theme: 'dark', language: 'ja' });
    expect(await page.locator('.settings-title').innerText()).toBe('一般');
  });

  it('the pin button takes the simulated position, else the map centre', async () => {
    const { page } = await openApp(context());
    await startMainScreen(page);
    await withStore(page, 'simulationStore', '(s) => s.setSimulatedMarker({ lat: 48.8566, lng: 2.3522 })');
    await page.keyboard.press('Control+Comma');
    expect(await page.getByTestId('settings-default-location').innerText()).toBe('39.904200, 116.407400');
    await page.getByTestId('settings-pick-location').click();
    expect(await page.getByTestId('settings-default-location').innerText()).toBe('48.856600, 2.352200');
    await withStore(page, 'simulationStore', '(s) => { s.setSimulatedMarker(null); s.setCenter({ lat: -33.8688, lng: 151.2093 }); }');
    await page.getByTestId('settings-pick-location').click();
    expect((await record(page)).defaultCenter).toEqual({ lat: -33.8688, lng: 151.2093 });
  });
});

describe('start-up', () => {
  it.each([
    ['the default location and zoom', { defaultCenter: { lat: 10, lng: 20 }, defaultZoom: 6 }, { lat: 10, lng: 20 }, 6],
    ['the last position when asked to restore it', { defaultCenter: { lat: 10, lng: 20 }, restoreLastPosition: true }, { lat: 35.5, lng: 139.5 }, 13],
  ])('opens the map at %s', async (_name, prefs, center, zoom) => {
    const storage = { gps_settings: JSON.stringify(prefs), last_position: JSON.stringify({ lat: 35.5, lng: 139.5 }) };
    const { page } = await openApp(context(), { storage });
    expect(await storeState(page, 'simulationStore', 'map.center')).toEqual(center);
    expect(await storeState(page, 'simulationStore', 'map.simulatedMarker')).toEqual(center);
    expect(await storeState(page, 'simulationStore', 'map.zoom')).toBe(zoom);
  });

  it('the last simulated position is kept across a restart', async () => {
    const { page } = await openApp(context(), { storage: { gps_settings: JSON.stringify({ restoreLastPosition: true }) } });
    await withStore(page, 'simulationStore', '(s) => s.setSimulatedMarker({ lat: 51.5, lng: -0.12 })');
    await page.reload();
    await page.getByTestId('titlebar').waitFor();
    expect(await storeState(page, 'simulationStore', 'map.center')).toEqual({ lat: 51.5, lng: -0.12 });
  });

  it.each([
    ['without its own key the joystick starts from the preference', {}, 5],
    ['with its own key the joystick keeps it', { joystick_speed: '3' }, 3],
  ])('%s', async (_name, own, speed) => {
    const storage = { gps_settings: JSON.stringify({ joystick: { speed: 5 } }), ...own };
    const { page } = await openApp(context(), { storage });
    expect(await storeState(page, 'simulationStore', 'speed')).toBe(speed);
  });
});

describe('simulation tab', () => {
  it.each([
    ['0', 1],
    ['abc', 1],
    ['', 1],
    ['150', 99],
    ['42', 42],
  ])('loop count "%s" stores %i', async (typed, expected) => {
    const { page } = await openApp(context());
    await page.keyboard.press('Control+Comma');
    await page.getByTestId('settings-tab-simulation').click();
    await page.getByTestId('settings-sim-route').click();
    await page.getByTestId('settings-route-loop-count').fill('7');
    await page.getByTestId('settings-route-loop-count').fill(typed);
    expect((await record(page)).route.loopCount).toBe(expected);
    await page.getByTestId('settings-route-loop-mode-button').click();
    await page.getByTestId('settings-route-loop-mode-option-circular').click();
    expect((await record(page)).route).toMatchObject({ loopCount: expected, loopMode: 'circular' });
  });

  it('"Cooldown Hint" and the cooldown dialog\'s game warning are one flag', async () => {
    const { page } = await openApp(context());
    await page.keyboard.press('Control+Comma');
    await page.getByTestId('settings-tab-simulation').click();
    await page.getByTestId('settings-cooldown-hint').click();
    await page.keyboard.press('Escape');
    await page.getByTestId('titlebar-menu-btn').click();
    await page.getByTestId('menu-app-settings').click();
    const game = page.getByTestId('cooldown-setting-gameWarning');
    expect(await game.getAttribute('aria-checked')).toBe('false');
    await game.click();
    await page.getByTestId('app-settings-dialog-close').click();
    await page.keyboard.press('Control+Comma');
    expect(await page.getByTestId('settings-cooldown-hint').getAttribute('aria-checked')).toBe('true');
    expect((await record(page)).cooldown.gameWarning).toBe(true);
  });

  it('slider bars fill from the start side: left to right, right to left in Arabic', async () => {
    for (const [language, fill] of [['en', 'to right'], ['ar', 'to left']] as const) {
      const { page } = await openApp(context(), { storage: settingsRecord(language, 'light') });
      await page.keyboard.press('Control+Comma');
      const slider = page.getByTestId('settings-default-zoom');
      // 13 of 3..20: 58.82 % in the accent colour.
      expect(await slider.evaluate((e) => (e as HTMLElement).style.background)).toContain(`${fill}, var(--color-accent) 58.82%`);
      // The painted bar: accent (blue) at the start end, elevated grey at the other,
      // read once the panel's opening animation is over (a slow machine may still be in it).
      await page.getByTestId('settings-backdrop').evaluate((e) => Promise.all(e.getAnimations({ subtree: true }).map((a) => a.finished)));
      const box = (await slider.boundingBox())!;
      const png = PNG.sync.read(await page.screenshot({ clip: box }));
      const red = (x: number) => png.data[(Math.floor(png.height / 2) * png.width + x) * 4];
      const [left, right] = [red(3), red(png.width - 4)];
      if (fill === 'to right') expect([left < 120, right > 200]).toEqual([true, true]);
      else expect([left > 200, right < 120]).toEqual([true, true]);
      await page.close();
    }
  });

  it('"Check for Updates" on the About tab opens the update dialog on top', async () => {
    const { page } = await openApp(context());
    await page.keyboard.press('Control+Comma');
    await page.getByTestId('settings-tab-about').click();
    await page.getByTestId('settings-check-update').click();
    await page.getByTestId('update-dialog').waitFor();
    expect(await storeState(page, 'modalCounter', 'count')).toBe(1);
    // Escape belongs to the dialog on top, not to the panel under it.
    await page.keyboard.press('Escape');
    expect(await panel(page).count()).toBe(1);
  });
});
