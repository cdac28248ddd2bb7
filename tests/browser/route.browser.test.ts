import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startFakeMapbox, type FakeMapbox } from '../../tools/fake-mapbox/server.mjs';
import { openApp, settingsRecord, startMainScreen, storeState, useBrowser, useContext, withStore, type OpenOptions } from './browser';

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
beforeEach(() => mapbox.reset());

type LatLng = { lat: number; lng: number };
const B: LatLng = { lat: 39.9142, lng: 116.4174 };

async function routeScreen(options: OpenOptions = {}, token = 'pk.test'): Promise<Page> {
  const { page } = await openApp(context(), { ...options, config: { mapboxToken: token, mapboxApiUrl: mapbox.url, ...options.config } });
  await startMainScreen(page);
  await page.getByTestId('mode-route').click();
  await page.getByTestId('route-panel').waitFor();
  return page;
}

const sim = <T>(page: Page, pick: string) => storeState<T>(page, 'simulationStore', pick);
const text = (page: Page, testId: string) => page.getByTestId(testId).innerText();
const status = (page: Page) => page.getByTestId('route-panel').getAttribute('data-status');
const pickB = (page: Page, p: LatLng = B) => withStore(page, 'simulationStore', `(s) => s.setTeleportTarget(${JSON.stringify(p)})`);

describe('route panel', () => {
  it('idle, preview, planning, running, paused; Stop asks first', async () => {
    const page = await routeScreen({ storage: { route_speed: '40' } });
    expect(await status(page)).toBe('idle');
    expect(await page.getByTestId('route-primary').isDisabled()).toBe(true);
    expect(await page.getByTestId('route-secondary').isDisabled()).toBe(true);
    expect(await text(page, 'route-b-hint')).toBe('Click map to set endpoint');
    expect(await text(page, 'route-a-coords')).toBe('39.904200, 116.407400');
    expect(await page.getByTestId('route-export').isDisabled()).toBe(true);

    await pickB(page);
    expect(await status(page)).toBe('preview');
    expect(await text(page, 'route-b-coords')).toBe('39.914200, 116.417400');
    expect(await text(page, 'route-distance')).toBe('1.40 km');
    expect(await text(page, 'route-time')).toBe('00:35');
    expect(await text(page, 'route-primary')).toBe('Start');
    expect(await text(page, 'route-secondary')).toBe('Clear');
    // Planning is on and nothing is planned yet.
    expect(await page.getByTestId('route-export').isDisabled()).toBe(true);
    await expect.poll(() => text(page, 'route-b-name')).not.toBe('Loading...');

    await page.getByTestId('route-primary').click();
    await expect.poll(() => status(page)).toBe('running');
    expect(mapbox.requests().filter((r) => r.path.startsWith('/directions/v5/mapbox/driving/'))).toHaveLength(1);
    expect(await sim<LatLng[]>(page, 'routePath')).not.toBeNull();
    expect(await sim(page, 'isRouteSimulating')).toBe(true);
    expect(await text(page, 'route-primary')).toBe('Pause');
    expect(await text(page, 'route-secondary')).toBe('Stop');
    expect(await text(page, 'route-status')).toBe('Moving');
    expect(await text(page, 'route-loop-progress')).toBe('Loop 1/1');
    expect(await text(page, 'route-percent')).toMatch(/^\d+\.\d%$/);
    expect(await page.getByTestId('route-speed').isDisabled()).toBe(true);
    expect(await page.getByTestId('route-realistic').isDisabled()).toBe(true);
    expect(await page.getByTestId('route-b-clear').count()).toBe(0);
    expect(await page.getByTestId('route-export').isDisabled()).toBe(false);
    // Clicks on the map while running change nothing.
    await page.mouse.click(640, 480);
    await page.waitForTimeout(350);
    expect(await sim(page, 'routeEndPoint')).toEqual(B);

    await page.getByTestId('route-primary').click();
    expect(await status(page)).toBe('paused');
    expect(await text(page, 'route-status')).toBe('Paused');
    expect(await text(page, 'route-primary')).toBe('Resume');
    expect(await page.getByTestId('route-speed').isDisabled()).toBe(false);
    const at = await sim<LatLng>(page, 'map.simulatedMarker');

    await page.getByTestId('route-secondary').click();
    expect(await text(page, 'confirm-prompt')).toContain('Stop the current simulation?');
    await page.getByTestId('confirm-cancel').click();
    expect(await status(page)).toBe('paused');

    await page.getByTestId('route-secondary').click();
    await page.getByTestId('confirm-ok').click();
    expect(await status(page)).toBe('idle');
    expect(await sim(page, 'isRouteSimulating')).toBe(false);
    expect(await sim(page, 'routeEndPoint')).toBeNull();
    expect(await sim<LatLng>(page, 'map.simulatedMarker')).toEqual(at);
    expect(await text(page, 'route-a-coords')).toBe(`${at.lat.toFixed(6)}, ${at.lng.toFixed(6)}`);
  });

  it('A = B ends at once with "✓ Arrived"', async () => {
    const page = await routeScreen({ storage: { route_planning: 'false' } });
    await pickB(page, { lat: 39.9042, lng: 116.4074 });
    await page.getByTestId('route-primary').click();
    expect(await status(page)).toBe('completed');
    expect(await text(page, 'route-arrived')).toBe('✓ Arrived');
    expect(await text(page, 'route-primary')).toBe('Start');
    expect(await sim(page, 'isRouteSimulating')).toBe(false);
  });

  it('reads its five preferences, writes every change, and keeps them over a restart', async () => {
    const page = await routeScreen({
      storage: { route_speed: '12.5', route_loop_count: '3', route_loop_mode: 'circular', route_realistic: 'true', route_planning: 'false' },
    });
    await pickB(page);
    expect(await text(page, 'route-speed-text')).toBe('Speed: 12.5 m/s, 45.0 km/h');
    expect(await page.getByTestId('route-speed-warning').count()).toBe(1);
    expect(await page.getByTestId('route-loop-count').inputValue()).toBe('3');
    expect(await page.getByTestId('route-mode-circular').getAttribute('aria-checked')).toBe('true');
    expect(await page.getByTestId('route-realistic').getAttribute('aria-checked')).toBe('true');
    expect(await page.getByTestId('route-planning').getAttribute('aria-checked')).toBe('false');
    expect(await text(page, 'route-loop-info')).toBe('🔁 3 times (one-way 1.40 km)');
    expect(await text(page, 'route-distance')).toBe('4.20 km');

    await page.getByTestId('route-speed').fill('2');
    expect(await page.getByTestId('route-speed-warning').count()).toBe(0);
    await page.getByTestId('route-loop-count').fill('1');
    expect(await page.getByTestId('route-mode-roundTrip').isDisabled()).toBe(true);
    await page.getByTestId('route-realistic').click();
    await page.getByTestId('route-planning').click();
    const stored = () =>
      page.evaluate(() => ['route_speed', 'route_loop_count', 'route_loop_mode', 'route_realistic', 'route_planning'].map((k) => localStorage.getItem(k)));
    expect(await stored()).toEqual(['2', '1', 'circular', 'false', 'true']);

    await page.reload();
    await startMainScreen(page);
    await page.getByTestId('mode-route').click();
    expect(await text(page, 'route-speed-text')).toBe('Speed: 2.0 m/s, 7.2 km/h');
    expect(await page.getByTestId('route-planning').getAttribute('aria-checked')).toBe('true');
  });

  it('without a Mapbox token the planning switch is off and says why; the run goes straight', async () => {
    const page = await routeScreen({}, '');
    expect(await page.getByTestId('route-planning').isDisabled()).toBe(true);
    expect(await page.getByTestId('route-planning').getAttribute('aria-checked')).toBe('false');
    expect(await page.getByTestId('route-planning-tip').textContent()).toContain('Road planning needs a Mapbox access token');
    await pickB(page);
    await page.getByTestId('route-primary').click();
    expect(await status(page)).toBe('running');
    expect(await sim(page, 'routePath')).toEqual([{ lat: 39.9042, lng: 116.4074 }, B]);
    expect(mapbox.requests().filter((r) => r.path.startsWith('/directions/'))).toHaveLength(0);
  });

  it('a token the service refuses mid-session turns the planning switch off', async () => {
    const page = await routeScreen({}, 'pk.later-refused');
    expect(await page.getByTestId('route-planning').isDisabled()).toBe(false);
    mapbox.setAnswers({ rejectTokens: ['pk.later-refused'] });
    // The next style the map asks for is refused.
    await page.getByTestId('map-style-toggle').click();
    await page.getByTestId('map-style-satellite').click();
    await expect.poll(() => page.getByTestId('route-planning').isDisabled()).toBe(true);
    expect(await page.getByTestId('route-planning').getAttribute('aria-checked')).toBe('false');
  });

  it('collapses to its title bar, and its settings to their edge', async () => {
    const page = await routeScreen();
    await page.getByTestId('route-settings-toggle').click();
    expect(await page.getByTestId('route-settings').count()).toBe(0);
    await page.getByTestId('route-collapse').click();
    const box = (await page.getByTestId('route-panel').boundingBox())!;
    expect(box.height).toBeLessThanOrEqual(42);
    expect(await page.getByTestId('route-collapse').getAttribute('aria-label')).toBe('Expand');
  });
});

describe('route on the map', () => {
  it('draws A, B and the planned road; the marker moves along it every frame and its arrow turns', async () => {
    const page = await routeScreen({ storage: { route_speed: '40' } });
    await page.getByTestId('map-controls').waitFor({ timeout: 30_000 });
    await pickB(page, { lat: 39.9042, lng: 116.4174 });
    await page.getByTestId('route-primary').click();
    await expect.poll(() => status(page)).toBe('running');
    await expect.poll(() => page.locator('.route-marker').allInnerTexts()).toEqual(['A', 'B']);
    const onMap = (fn: string) =>
      page.evaluate((f) => new Function('map', `return (${f})(map)`)((window as unknown as { __terravoMap: { renderer(): unknown } }).__terravoMap.renderer()), fn);
    expect(await onMap("(m) => m.hasLayer('route-line')")).toBe(true);
    // The marker follows "route-move" between store writes.
    const moves = await page.evaluate(
      () =>
        new Promise<number>((done) => {
          let n = 0;
          const count = () => n++;
          window.addEventListener('route-move', count);
          setTimeout(() => (window.removeEventListener('route-move', count), done(n)), 1000);
        }),
    );
    expect(moves).toBeGreaterThan(8);
    const arrow = () => page.locator('.simulated-marker__arrow').evaluate((e) => (e as HTMLElement).style.transform);
    // The fake road starts eastwards.
    await expect.poll(arrow).toMatch(/^rotate\(9\d(\.\d+)?deg\)$/);
    await page.getByTestId('route-secondary').click();
    await page.getByTestId('confirm-ok').click();
    await expect.poll(() => page.locator('.route-marker').count()).toBe(0);
  });
});

describe('route panel in Arabic', () => {
  it('mirrors: A at the right, coordinates still left to right', async () => {
    const page = await routeScreen({ storage: settingsRecord('ar', 'light') });
    await pickB(page);
    await page.waitForTimeout(400);
    const panel = (await page.getByTestId('route-panel').boundingBox())!;
    expect(await page.getByTestId('route-panel').evaluate((e) => getComputedStyle(e).direction)).toBe('rtl');
    // The panel sits at the start edge: the right in Arabic.
    expect(panel.x + panel.width).toBeGreaterThan(1200 - 60);
    const disc = (await page.locator('.route-panel__disc--a').boundingBox())!;
    const coords = (await page.getByTestId('route-a-coords').boundingBox())!;
    expect(disc.x).toBeGreaterThan(coords.x);
    expect(await page.getByTestId('route-a-coords').evaluate((e) => getComputedStyle(e).direction)).toBe('ltr');
    expect(await text(page, 'route-primary')).not.toBe('Start');
    await page.screenshot({ path: `${OUT}route-panel-ar.png` });
  });
});
