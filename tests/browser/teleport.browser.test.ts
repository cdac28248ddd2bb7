import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { startFakeMapbox } from '../../tools/fake-mapbox/server.mjs';
import { openApp, settingsRecord, startMainScreen, storeState, useBrowser, useContext, withStore } from './browser';

const OUT = fileURLToPath(new URL('../../build/screenshots/', import.meta.url));
mkdirSync(OUT, { recursive: true });

// The map draws in software WebGL here: its first frame alone can take ten seconds on this machine.
vi.setConfig({ testTimeout: 90_000 });

const browser = useBrowser();
const context = useContext(browser);

let mapbox: Awaited<ReturnType<typeof startFakeMapbox>>;
beforeAll(async () => {
  mapbox = await startFakeMapbox({ port: 0 });
});
afterAll(() => mapbox?.close());

type LatLng = { lat: number; lng: number };

async function mainScreen(ctx: BrowserContext, storage?: Record<string, string>): Promise<Page> {
  const { page } = await openApp(ctx, { storage, config: { mapboxToken: 'pk.test', mapboxApiUrl: mapbox.url } });
  await startMainScreen(page);
  await page.locator('.simulated-marker').waitFor({ timeout: 60_000 });
  return page;
}

/** A click on the map, then the card over the new target. */
async function pick(page: Page, x: number, y: number): Promise<LatLng> {
  const before = await storeState<LatLng | null>(page, 'simulationStore', 'teleportTarget');
  await page.mouse.click(x, y);
  await expect.poll(() => storeState(page, 'simulationStore', 'teleportTarget')).not.toEqual(before);
  await page.getByTestId('teleport-card').waitFor();
  return (await storeState<LatLng>(page, 'simulationStore', 'teleportTarget'))!;
}

const shown = (page: Page, testId: string) => page.getByTestId(testId).count().then((n) => n > 0);
const marker = (page: Page) => storeState<LatLng>(page, 'simulationStore', 'map.simulatedMarker');

describe('teleport card', () => {
  it('picks a point, shows its address, and jumps there after the game warning', async () => {
    const page = await mainScreen(context());
    await page.evaluate(() => {
      const stores = (window as unknown as { __terravoStores: Record<string, { setState(s: object): void }> }).__terravoStores;
      stores.deviceStore.setState({ connectedDevices: [{ udid: 'A1', name: 'Phone', connectionType: 'USB' }] });
    });
    const target = await pick(page, 600, 450);
    await expect.poll(() => page.getByTestId('teleport-address').getAttribute('data-status')).toBe('found');
    expect(await page.getByTestId('teleport-address').innerText()).toContain('Beijing');
    expect(await page.getByTestId('teleport-coords').innerText()).toBe(`${target.lat.toFixed(6)}, ${target.lng.toFixed(6)}`);
    expect(await page.getByTestId('teleport-cooldown').innerText()).toMatch(/^\d\d:\d\d$/);

    // Presses inside the card stay there: no new target, no zoom.
    const zoom = await storeState<number>(page, 'simulationStore', 'map.zoom');
    const card = (await page.getByTestId('teleport-card').boundingBox())!;
    await page.mouse.click(card.x + 30, card.y + card.height / 2);
    await page.mouse.dblclick(card.x + 30, card.y + card.height / 2);
    await page.getByTestId('teleport-wavy').click();
    await page.waitForTimeout(500);
    expect(await storeState(page, 'simulationStore', 'teleportTarget')).toEqual(target);
    expect(await storeState(page, 'simulationStore', 'map.zoom')).toBe(zoom);
    await page.getByTestId('teleport-wavy').click();

    await page.getByTestId('teleport-move').click();
    expect(await shown(page, 'cooldown-warn-dialog-game')).toBe(true);
    expect(await page.getByTestId('cooldown-warn-dialog-game').innerText()).toContain('Teleport mode may trigger warnings');
    // The warning covers the whole window, title bar included.
    expect(await page.getByTestId('cooldown-warn-overlay').boundingBox()).toEqual({ x: 0, y: 0, width: 1200, height: 700 });
    expect(await marker(page)).not.toEqual(target);

    await page.getByTestId('cooldown-warn-continue').click();
    expect(await marker(page)).toEqual(target);
    expect(await shown(page, 'teleport-card')).toBe(false);
    expect(await shown(page, 'cooldown-pill')).toBe(true);
    expect(await storeState(page, 'simulationStore', 'cooldownTotalSeconds')).toBeGreaterThan(0);
    await expect
      .poll(() => page.evaluate(() => window.__fakeHost!.calls.filter((c) => c.cmd === 'location_set_async').map((c) => c.args)))
      .toContainEqual({ udid: 'A1', latitude: target.lat, longitude: target.lng });
  });

  it('a second jump during the cooldown asks to continue first; that question goes away when the cooldown ends', async () => {
    const timed = await browser().newContext({ viewport: { width: 1200, height: 700 } });
    try {
      await timed.clock.install();
      const page = await mainScreen(timed, { gps_settings: JSON.stringify({ cooldown: { gameWarning: false } }) });
      await pick(page, 600, 450);
      await page.getByTestId('teleport-move').click();
      const total = await storeState<number>(page, 'simulationStore', 'cooldownTotalSeconds');
      expect(total).toBe(30);

      const second = await pick(page, 350, 550);
      await page.getByTestId('teleport-move').click();
      expect(await page.getByTestId('cooldown-warn-dialog-continue').innerText()).toContain("Skipping cooldown may trigger the game's anti-cheat detection");
      await page.getByTestId('cooldown-warn-cancel').click();
      expect(await shown(page, 'cooldown-warn-overlay')).toBe(false);
      expect(await storeState(page, 'simulationStore', 'teleportTarget')).toEqual(second);

      await page.getByTestId('teleport-move').click();
      expect(await shown(page, 'cooldown-warn-dialog-continue')).toBe(true);
      await page.clock.fastForward(31_000);
      await expect.poll(() => shown(page, 'cooldown-warn-overlay')).toBe(false);
      expect(await shown(page, 'cooldown-pill')).toBe(false);
      // Nothing moved: the question was dropped with the cooldown.
      expect(await marker(page)).not.toEqual(second);

      await page.getByTestId('teleport-move').click();
      expect(await marker(page)).toEqual(second);
    } finally {
      await timed.close();
    }
  });
});

describe('teleport card in each look', () => {
  const VARIANTS = [
    { name: 'light', language: 'en', theme: 'light' },
    { name: 'dark', language: 'en', theme: 'dark' },
    { name: 'ar', language: 'ar', theme: 'light' },
  ] as const;

  it.each(VARIANTS)('$name', async ({ name, language, theme }) => {
    const page = await mainScreen(context(), settingsRecord(language, theme));
    await pick(page, 600, 500);
    await expect.poll(() => page.getByTestId('teleport-address').getAttribute('data-status')).toBe('found');
    await page.waitForTimeout(400);

    const dir = await page.getByTestId('teleport-card').evaluate((e) => getComputedStyle(e).direction);
    expect(dir).toBe(language === 'ar' ? 'rtl' : 'ltr');
    const card = (await page.getByTestId('teleport-card').boundingBox())!;
    const close = (await page.getByTestId('teleport-close').boundingBox())!;
    const label = (await page.locator('.teleport-card__label').first().boundingBox())!;
    const coords = (await page.getByTestId('teleport-coords').boundingBox())!;
    if (language === 'ar') {
      // Mirrored: labels at the right, the close button at the left; coordinates still read left to right.
      expect(close.x - card.x).toBeLessThan(24);
      expect(label.x).toBeGreaterThan(coords.x);
      expect(await page.getByTestId('teleport-coords').evaluate((e) => getComputedStyle(e).direction)).toBe('ltr');
    } else {
      expect(card.x + card.width - (close.x + close.width)).toBeLessThan(24);
      expect(label.x).toBeLessThan(coords.x);
    }
    await page.screenshot({ path: `${OUT}teleport-card-${name}.png` });

    await page.getByTestId('teleport-move').click();
    await page.screenshot({ path: `${OUT}teleport-warning-${name}.png` });
    await page.getByTestId('cooldown-warn-continue').click();
    await withStore(page, 'simulationStore', '(s) => s.startCooldown(1400000)');
    await page.getByTestId('cooldown-pill-skip').click();
    await page.waitForTimeout(200);
    await page.screenshot({ path: `${OUT}cooldown-pill-${name}.png` });
    await page.getByTestId('cooldown-dropdown-cancel').click();
    await page.getByTestId('titlebar-menu-btn').click();
    await page.getByTestId('menu-app-settings').click();
    await page.waitForTimeout(300);
    await page.screenshot({ path: `${OUT}cooldown-settings-${name}.png` });
  });
});
