import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { startFakeMapbox, type FakeMapbox } from '../../tools/fake-mapbox/server.mjs';
import { openApp, settingsRecord, startMainScreen, storeState, useBrowser, useContext, withStore, type OpenOptions } from './browser';
import { screenshotChecked } from './screenshot';

const OUT = fileURLToPath(new URL('../../build/screenshots/', import.meta.url));
mkdirSync(OUT, { recursive: true });

vi.setConfig({ testTimeout: 90_000 });

const browser = useBrowser();
const context = useContext(browser);

let mapbox: FakeMapbox;
beforeAll(async () => {
  mapbox = await startFakeMapbox({ port: 0 });
});
afterAll(() => mapbox?.close());

type LatLng = { lat: number; lng: number };
const W = [
  { lat: 39.9092, lng: 116.4074 },
  { lat: 39.9092, lng: 116.4134 },
  { lat: 39.9042, lng: 116.4134 },
];

async function multiRouteScreen(options: OpenOptions = {}): Promise<Page> {
  const { page } = await openApp(context(), { ...options, config: { mapboxToken: 'pk.test', mapboxApiUrl: mapbox.url, ...options.config } });
  await startMainScreen(page);
  await page.getByTestId('mode-multiRoute').click();
  await page.getByTestId('multi-route-panel').waitFor();
  return page;
}

const sim = <T>(page: Page, pick: string) => storeState<T>(page, 'simulationStore', pick);
const text = (page: Page, testId: string) => page.getByTestId(testId).innerText();
const status = (page: Page) => page.getByTestId('multi-route-panel').getAttribute('data-status');
const add = (page: Page, points: LatLng[]) =>
  withStore(page, 'simulationStore', `(s) => ${JSON.stringify(points)}.forEach((p) => s.addRoutePoint(p))`);

describe('multi-route panel', () => {
  it('idle, preview, running, paused; rows lose their buttons while running; Stop asks and empties the list', async () => {
    const page = await multiRouteScreen({ storage: { multi_route_speed: '40' } });
    expect(await status(page)).toBe('idle');
    expect(await page.getByTestId('multi-route-primary').isDisabled()).toBe(true);
    expect(await page.getByTestId('multi-route-secondary').isDisabled()).toBe(true);
    expect(await page.getByTestId('multi-route-export').isDisabled()).toBe(true);
    expect(await page.getByTestId('multi-route-bookmark-path').isDisabled()).toBe(true);
    expect(await text(page, 'multi-route-empty')).toBe('Click map to add waypoints');
    expect(await text(page, 'multi-route-start-coords')).toBe('39.904200, 116.407400');

    await add(page, W);
    expect(await status(page)).toBe('preview');
    expect(await page.locator('[data-testid^="multi-route-point-"][aria-selected]').count()).toBe(3);
    expect(await page.getByTestId('multi-route-point-2').getAttribute('aria-selected')).toBe('true');
    expect(await text(page, 'multi-route-targets')).toBe('📍 3 Target');
    expect(await text(page, 'multi-route-distance')).toBe('1.62 km');
    expect(await text(page, 'multi-route-secondary')).toBe('Clear All');
    expect(await page.getByTestId('multi-route-point-1-remove').count()).toBe(1);
    // A click on a row toggles its highlight.
    await page.getByTestId('multi-route-point-0').click();
    expect(await page.getByTestId('multi-route-point-0').getAttribute('aria-selected')).toBe('true');
    await expect.poll(() => page.getByTestId('multi-route-point-0').innerText()).not.toContain('Loading...');
    await screenshotChecked(page, `${OUT}multi-route-preview-light.png`);

    await page.getByTestId('multi-route-primary').click();
    expect(await status(page)).toBe('running');
    expect(await sim(page, 'isRouteSimulating')).toBe(true);
    expect(await text(page, 'multi-route-primary')).toBe('Pause');
    expect(await text(page, 'multi-route-secondary')).toBe('Stop');
    expect(await text(page, 'multi-route-status')).toBe('Start');
    expect(await text(page, 'multi-route-loop-progress')).toBe('Lap 1/1');
    expect(await page.getByTestId('multi-route-speed').isDisabled()).toBe(true);
    expect(await page.getByTestId('multi-route-realistic').isDisabled()).toBe(true);
    expect(await page.getByTestId('multi-route-point-1-remove').count()).toBe(0);
    expect(await page.getByTestId('multi-route-point-1-bookmark').count()).toBe(0);
    expect(await page.getByTestId('multi-route-start-bookmark').count()).toBe(0);
    // The map highlights the waypoint being approached.
    await expect.poll(() => page.locator('.mp-map-marker--active').allInnerTexts()).toEqual(['1']);
    // Map clicks while running add nothing.
    await page.mouse.click(700, 480);
    await page.waitForTimeout(350);
    expect(await sim<LatLng[]>(page, 'routePoints')).toHaveLength(3);

    await page.getByTestId('multi-route-primary').click();
    expect(await status(page)).toBe('paused');
    expect(await text(page, 'multi-route-status')).toBe('Pause');
    expect(await text(page, 'multi-route-primary')).toBe('Resume');
    expect(await page.getByTestId('multi-route-speed').isDisabled()).toBe(false);
    const at = await sim<LatLng>(page, 'map.simulatedMarker');

    await page.getByTestId('multi-route-secondary').click();
    expect(await text(page, 'confirm-prompt')).toContain('Stop the current simulation?');
    await page.getByTestId('confirm-cancel').click();
    expect(await status(page)).toBe('paused');
    await page.getByTestId('multi-route-secondary').click();
    await page.getByTestId('confirm-ok').click();
    expect(await status(page)).toBe('idle');
    expect(await sim(page, 'isRouteSimulating')).toBe(false);
    expect(await sim(page, 'routePoints')).toEqual([]);
    expect(await sim<LatLng>(page, 'map.simulatedMarker')).toEqual(at);
    expect(await text(page, 'multi-route-start-coords')).toBe(`${at.lat.toFixed(6)}, ${at.lng.toFixed(6)}`);
  });

  it('a finished run shows "✓ Completed"; the next map click begins a new list at the marker', async () => {
    const page = await multiRouteScreen({ storage: { multi_route_speed: '40' } });
    await add(page, [W[0]]);
    await page.getByTestId('multi-route-primary').click();
    await expect.poll(() => status(page), { timeout: 30_000 }).toBe('completed');
    expect(await text(page, 'multi-route-completed')).toBe('✓ Completed');
    expect(await sim(page, 'map.simulatedMarker')).toEqual(W[0]);
    // Away from the marker, which the camera has brought to the middle.
    await page.mouse.click(900, 300);
    await expect.poll(() => sim<LatLng[]>(page, 'routePoints').then((l) => l[0]?.lat > W[0].lat)).toBe(true);
    expect(await sim<LatLng[]>(page, 'routePoints')).toHaveLength(1);
    expect(await status(page)).toBe('preview');
    expect(await text(page, 'multi-route-start-coords')).toBe('39.909200, 116.407400');
  });

  it('reads its own four preferences and shows the loop line and the speed warning', async () => {
    const page = await multiRouteScreen({
      storage: { multi_route_speed: '12.5', multi_route_loop_count: '3', multi_route_loop_mode: 'circular', multi_route_realistic: 'true', route_speed: '2' },
    });
    await add(page, W);
    expect(await text(page, 'multi-route-speed-text')).toBe('Speed: 12.5 m/s, 45.0 km/h');
    expect(await page.getByTestId('multi-route-speed-warning').count()).toBe(1);
    expect(await page.getByTestId('multi-route-loop-count').inputValue()).toBe('3');
    expect(await page.getByTestId('multi-route-mode-circular').getAttribute('aria-checked')).toBe('true');
    expect(await page.getByTestId('multi-route-realistic').getAttribute('aria-checked')).toBe('true');
    expect(await text(page, 'multi-route-loop-info')).toBe('🔁 3 times (1.62 km)');
    await page.getByTestId('multi-route-speed').fill('2');
    expect(await page.getByTestId('multi-route-speed-warning').count()).toBe(0);
    expect(await page.evaluate(() => [localStorage.getItem('multi_route_speed'), localStorage.getItem('route_speed')])).toEqual(['2', '2']);
  });

  it('without values of its own it starts from the settings panel\'s multi-route group, not the route group', async () => {
    const page = await multiRouteScreen({
      storage: { gps_settings: JSON.stringify({ multiRoute: { speed: 5, loopCount: 4, loopMode: 'circular', realisticMode: true }, route: { speed: 9 } }) },
    });
    expect(await text(page, 'multi-route-speed-text')).toBe('Speed: 5.0 m/s, 18.0 km/h');
    expect(await page.getByTestId('multi-route-loop-count').inputValue()).toBe('4');
    expect(await page.getByTestId('multi-route-mode-circular').getAttribute('aria-checked')).toBe('true');
    expect(await page.getByTestId('multi-route-realistic').getAttribute('aria-checked')).toBe('true');
  });

  it('the dark theme', async () => {
    const page = await multiRouteScreen({ storage: { ...settingsRecord('en', 'dark'), multi_route_loop_count: '2' } });
    await add(page, W);
    await page.getByTestId('multi-route-primary').click();
    await page.getByTestId('multi-route-primary').click();
    expect(await status(page)).toBe('paused');
    await screenshotChecked(page, `${OUT}multi-route-paused-dark.png`);
  });
});

describe('multi-route panel in Arabic', () => {
  it('mirrors: discs at the right, coordinates still left to right, rows scroll inside the panel', async () => {
    const page = await multiRouteScreen({ storage: settingsRecord('ar', 'light') });
    const many = Array.from({ length: 14 }, (_, i) => ({ lat: 39.91 + i * 0.001, lng: 116.41 }));
    await add(page, many);
    const panel = (await page.getByTestId('multi-route-panel').boundingBox())!;
    expect(await page.getByTestId('multi-route-panel').evaluate((e) => getComputedStyle(e).direction)).toBe('rtl');
    expect(panel.x + panel.width).toBeGreaterThan(1200 - 60);
    const viewport = page.viewportSize()!;
    expect(panel.y + panel.height).toBeLessThanOrEqual(viewport.height - 29);
    const list = page.getByTestId('multi-route-list');
    expect(await list.evaluate((e) => e.scrollHeight > e.clientHeight)).toBe(true);
    const disc = (await page.locator('[data-testid="multi-route-point-0"] .route-panel__disc').boundingBox())!;
    const coords = (await page.getByTestId('multi-route-start-coords').boundingBox())!;
    expect(disc.x).toBeGreaterThan(coords.x);
    expect(await page.getByTestId('multi-route-start-coords').evaluate((e) => getComputedStyle(e).direction)).toBe('ltr');
    expect(await text(page, 'multi-route-secondary')).not.toBe('Clear All');
    await page.waitForTimeout(400);
    await screenshotChecked(page, `${OUT}multi-route-panel-ar.png`);
  });
});
