import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { startFakeMapbox, type FakeMapbox } from '../../tools/fake-mapbox/server.mjs';
import { openApp, startMainScreen, storeState, useBrowser, useContext, withStore, type AppPage } from './browser';

const OUT = fileURLToPath(new URL('../../build/screenshots/', import.meta.url));
mkdirSync(OUT, { recursive: true });

vi.setConfig({ testTimeout: 120_000 });

const browser = useBrowser();
const context = useContext(browser);

let mapbox: FakeMapbox;
beforeAll(async () => {
  mapbox = await startFakeMapbox({ port: 0 });
});
afterAll(() => mapbox?.close());

type LatLng = { lat: number; lng: number };
const S: LatLng = { lat: 39.9042, lng: 116.4074 };
const W1: LatLng = { lat: 39.9142, lng: 116.4274 };
const W2: LatLng = { lat: 39.9342, lng: 116.4274 };

async function multiTeleportScreen(settings: Record<string, unknown> = {}, map = false): Promise<AppPage> {
  const app = await openApp(context(), {
    storage: { gps_settings: JSON.stringify({ language: 'en', theme: 'light', ...settings }) },
    config: { mapboxToken: 'pk.test', mapboxApiUrl: mapbox.url },
  });
  await startMainScreen(app.page);
  if (map) await app.page.locator('.simulated-marker').waitFor({ timeout: 60_000 });
  await app.page.getByTestId('mode-multiTeleport').click();
  await app.page.getByTestId('multi-teleport-panel').waitFor();
  return app;
}

const sim = <T>(page: Page, pick: string) => storeState<T>(page, 'simulationStore', pick);
const text = (page: Page, testId: string) => page.getByTestId(testId).innerText();
const count = (page: Page, selector: string) => page.locator(selector).count();
const disabled = (page: Page, testId: string) => page.getByTestId(testId).isDisabled();
const add = (page: Page, ...points: LatLng[]) =>
  withStore(page, 'simulationStore', `(s) => ${JSON.stringify(points)}.forEach((p) => s.addRoutePoint(p))`);
const coords = (p: LatLng) => `${p.lat.toFixed(6)}, ${p.lng.toFixed(6)}`;
/** Test ids of the rows' own buttons: bookmark toggles and ×. */
const ROW_BUTTONS = '[data-testid="mt-start-bookmark"], [data-testid$="-bookmark"][data-testid^="mt-row-"], [data-testid$="-remove"]';

describe('multi-teleport panel', () => {
  it('edits with map clicks, navigates with Previous and Next, and stops after the question', async () => {
    const { page, host } = await multiTeleportScreen({ cooldown: { enabled: false } }, true);
    expect(await text(page, 'mt-hint')).toBe('Click map to add waypoints');
    expect(await text(page, 'mt-start-coords')).toBe(coords(S));
    await expect.poll(() => text(page, 'mt-start-name')).not.toBe('Loading...');
    for (const id of ['mt-start-nav', 'mt-clear', 'mt-export', 'mt-bookmark-path']) expect(await disabled(page, id)).toBe(true);

    for (const [x, y] of [[700, 250], [850, 420], [1000, 300]]) {
      const before = (await sim<LatLng[]>(page, 'routePoints')).length;
      await page.mouse.click(x, y);
      await expect.poll(async () => (await sim<LatLng[]>(page, 'routePoints')).length).toBe(before + 1);
    }
    const points = await sim<LatLng[]>(page, 'routePoints');
    expect(await text(page, 'mt-row-2-coords')).toBe(coords(points[2]));
    expect(await page.getByTestId('mt-row-2').getAttribute('data-current')).toBe('true');
    await expect.poll(() => page.locator('.mp-map-marker').allInnerTexts()).toEqual(['1', '2', '3']);
    await expect.poll(() => text(page, 'mt-row-0-name')).not.toBe('Loading...');
    expect(await count(page, ROW_BUTTONS)).toBe(7);

    await page.getByTestId('mt-row-0').click();
    expect(await sim(page, 'multiTeleportIndex')).toBe(0);

    await host.clearCalls();
    await page.getByTestId('mt-start-nav').click();
    expect(await page.getByTestId('multi-teleport-panel').getAttribute('data-navigating')).toBe('true');
    expect(await sim(page, 'map.simulatedMarker')).toEqual(points[0]);
    expect((await host.calls('location_set')).map((c) => c.args)).toEqual([{ latitude: points[0].lat, longitude: points[0].lng }]);
    expect(await count(page, ROW_BUTTONS)).toBe(0);
    expect(await count(page, '[data-testid="mt-start-nav"]')).toBe(0);
    // The start row now shows where navigation began.
    expect(await text(page, 'mt-start-coords')).toBe(coords(S));
    await page.mouse.click(760, 560);
    await page.waitForTimeout(400);
    expect(await sim<LatLng[]>(page, 'routePoints')).toHaveLength(3);

    await page.getByTestId('mt-next').click();
    await page.getByTestId('mt-next').click();
    expect(await disabled(page, 'mt-next')).toBe(true);
    expect(await page.getByTestId('mt-row-2').getAttribute('data-current')).toBe('true');
    for (let i = 0; i < 3; i++) await page.getByTestId('mt-prev').click();
    expect(await sim(page, 'multiTeleportIndex')).toBe(-1);
    expect(await sim(page, 'map.simulatedMarker')).toEqual(S);
    expect(await disabled(page, 'mt-prev')).toBe(true);
    expect(await count(page, '[data-testid="mt-start"] .mt-panel__disc--current')).toBe(1);
    expect((await host.calls('location_set')).map((c) => c.args.longitude)).toEqual([points[0].lng, points[1].lng, points[2].lng, points[1].lng, points[0].lng, S.lng]);

    await page.getByTestId('mt-stop').click();
    expect(await text(page, 'confirm-prompt')).toContain('Stop the current simulation?');
    await page.getByTestId('confirm-cancel').click();
    expect(await sim(page, 'isMultiTeleportNavigating')).toBe(true);
    await page.getByTestId('mt-stop').click();
    await page.getByTestId('confirm-ok').click();
    expect(await sim(page, 'isMultiTeleportNavigating')).toBe(false);
    expect(await text(page, 'mt-hint')).toBe('Click map to add waypoints');
    await expect.poll(() => count(page, '.mp-map-marker')).toBe(0);

    await page.getByTestId('mt-collapse').click();
    expect((await page.getByTestId('multi-teleport-panel').boundingBox())!.height).toBeLessThanOrEqual(42);
    expect(await page.getByTestId('mt-collapse').getAttribute('aria-label')).toBe('Expand');
  });

  it('Next during a cooldown asks to continue: Cancel changes nothing, Continue jumps and starts the new cooldown', async () => {
    const { page, host } = await multiTeleportScreen();
    await add(page, W1, W2);
    await page.getByTestId('mt-start-nav').click();
    const first = await sim<number>(page, 'cooldownEndTime');
    expect(first).toBeGreaterThan(0);

    await page.getByTestId('mt-next').click();
    expect(await text(page, 'cooldown-warn-dialog-continue')).toContain('Skipping cooldown may trigger');
    await page.getByTestId('cooldown-warn-cancel').click();
    expect(await count(page, '[data-testid="cooldown-warn-dialog-continue"]')).toBe(0);
    expect(await sim(page, 'multiTeleportIndex')).toBe(0);
    expect(await sim(page, 'map.simulatedMarker')).toEqual(W1);
    expect(await sim(page, 'cooldownEndTime')).toBe(first);

    await host.clearCalls();
    await page.getByTestId('mt-next').click();
    await page.getByTestId('cooldown-warn-continue').click();
    expect(await sim(page, 'multiTeleportIndex')).toBe(1);
    expect(await sim(page, 'map.simulatedMarker')).toEqual(W2);
    const second = await sim<number>(page, 'cooldownEndTime');
    expect(second).not.toBe(first);
    // W1 → W2 is 2.2 km: 66 s.
    expect(await sim<number>(page, 'cooldownTotalSeconds')).toBeCloseTo(66.7, 0);
    expect((await host.calls('location_set')).map((c) => c.args)).toEqual([{ latitude: W2.lat, longitude: W2.lng }]);
  });

  it('a new waypoint scrolls the list to its end; while navigating the current row scrolls into view', async () => {
    const { page } = await multiTeleportScreen({ cooldown: { enabled: false } });
    const list = page.getByTestId('mt-list');
    const atEnd = () => list.evaluate((e) => e.scrollHeight > e.clientHeight && Math.abs(e.scrollTop + e.clientHeight - e.scrollHeight) < 2);
    for (let i = 0; i < 16; i++) await add(page, { lat: 39.9 + i / 100, lng: 116.4 });
    await expect.poll(atEnd).toBe(true);
    const inView = (testId: string) =>
      page.evaluate((id) => {
        const row = document.querySelector(`[data-testid="${id}"]`)!.getBoundingClientRect();
        const box = document.querySelector('[data-testid="mt-list"]')!.getBoundingClientRect();
        return row.top >= box.top - 1 && row.bottom <= box.bottom + 1;
      }, testId);
    await page.getByTestId('mt-row-0').click();
    expect(await inView('mt-row-0')).toBe(true);
    await page.getByTestId('mt-start-nav').click();
    expect(await inView('mt-start')).toBe(true);
    await withStore(page, 'simulationStore', '(s) => { for (let i = 0; i < 12; i++) s.goNextPoint(); }');
    await expect.poll(() => inView('mt-row-12')).toBe(true);
    expect(await inView('mt-start')).toBe(false);
  });

  it('"Bookmark Path" saves the list once; loading it while navigating asks, then opens it for editing', async () => {
    const { page } = await multiTeleportScreen({ cooldown: { enabled: false } });
    await add(page, W1, W2);
    await expect.poll(() => text(page, 'mt-row-1-name')).not.toBe('Loading...');
    await page.getByTestId('mt-bookmark-path').click();
    await page.getByTestId('mt-bookmark-path').click();
    const saved = await page.evaluate(() => JSON.parse(localStorage.getItem('pinshift-bookmarks') ?? '[]'));
    expect(saved).toHaveLength(1);
    expect(saved[0]).toMatchObject({ type: 'multiTeleport', points: [W1, W2], startName: await text(page, 'mt-row-0-name'), endName: await text(page, 'mt-row-1-name') });

    await page.getByTestId('mt-start-nav').click();
    await page.getByTestId('mt-next').click();
    await page.getByTestId('map-bookmarks-btn').click();
    await page.getByTestId('bookmark-row').hover();
    await page.getByTestId('bookmark-load').click();
    await page.getByTestId('confirm-ok').click();
    await expect.poll(() => sim(page, 'isMultiTeleportNavigating')).toBe(false);
    expect(await sim(page, 'routePoints')).toEqual([W1, W2]);
    expect(await sim(page, 'mode')).toBe('multiTeleport');
    expect(await page.getByTestId('mt-start-nav').isEnabled()).toBe(true);
  });
});

describe('multi-teleport panel looks', () => {
  it.each(['light', 'dark'])('%s theme, navigating', async (theme) => {
    const { page } = await multiTeleportScreen({ theme, cooldown: { enabled: false } });
    await add(page, W1, W2, { lat: 39.95, lng: 116.39 });
    await page.getByTestId('mt-start-nav').click();
    await page.getByTestId('mt-next').click();
    await expect.poll(() => text(page, 'mt-row-2-name')).not.toBe('Loading...');
    await page.getByTestId('multi-teleport-panel').screenshot({ path: `${OUT}multi-teleport-panel-${theme}.png` });
  });

  it('mirrors in Arabic: at the right edge, disc at the right, coordinates still left to right', async () => {
    const { page } = await multiTeleportScreen({ language: 'ar' });
    await add(page, W1, W2);
    await page.waitForTimeout(400);
    const panel = (await page.getByTestId('multi-teleport-panel').boundingBox())!;
    expect(await page.getByTestId('multi-teleport-panel').evaluate((e) => getComputedStyle(e).direction)).toBe('rtl');
    expect(panel.x + panel.width).toBeGreaterThan(1200 - 60);
    const disc = (await page.locator('[data-testid="mt-row-0"] .mt-panel__disc').boundingBox())!;
    const coordsBox = (await page.getByTestId('mt-row-0-coords').boundingBox())!;
    expect(disc.x).toBeGreaterThan(coordsBox.x);
    expect(await page.getByTestId('mt-row-0-coords').evaluate((e) => getComputedStyle(e).direction)).toBe('ltr');
    const start = (await page.getByTestId('mt-start-nav').boundingBox())!;
    const clear = (await page.getByTestId('mt-clear').boundingBox())!;
    expect(start.x).toBeGreaterThan(clear.x);
    expect(await text(page, 'mt-start-nav')).not.toBe('Start');
    await page.screenshot({ path: `${OUT}multi-teleport-panel-ar.png` });
  });
});
