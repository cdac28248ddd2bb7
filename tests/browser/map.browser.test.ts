import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startFakeMapbox, type FakeMapbox } from '../../tools/fake-mapbox/server.mjs';
import { openApp, settingsRecord, startMainScreen, storeState, useBrowser, useContext, withStore, type OpenOptions } from './browser';

// The map view with the real map libraries: Mapbox against the local fake of
// its services, and the offline map when there is no usable token.

const OUT = fileURLToPath(new URL('../../build/screenshots/', import.meta.url));
mkdirSync(OUT, { recursive: true });

// Drawing with software WebGL is slow, more so while other tests share the machine.
vi.setConfig({ testTimeout: 90_000 });

const browser = useBrowser();
const context = useContext(browser);

let mapbox: FakeMapbox;
beforeAll(async () => {
  mapbox = await startFakeMapbox({ port: 0, rejectTokens: ['pk.revoked'] });
});
afterAll(() => mapbox?.close());
beforeEach(() => mapbox.reset());

type LatLng = { lat: number; lng: number };

async function mapScreen(options: OpenOptions = {}, token = 'pk.test') {
  const app = await openApp(context(), { ...options, config: { mapboxToken: token, mapboxApiUrl: mapbox.url, ...options.config } });
  await startMainScreen(app.page);
  await mapReady(app.page);
  return app;
}

async function mapReady(page: Page) {
  await page.getByTestId('map-controls').waitFor({ timeout: 20_000 });
  // The overlay fades out and then leaves the layout.
  await page.getByTestId('map-loading').waitFor({ state: 'detached' });
}

const sim = <T>(page: Page, pick: string) => storeState<T>(page, 'simulationStore', pick);
const act = (page: Page, fn: string) => withStore(page, 'simulationStore', fn);

/** Asks the live map (exposed under automation). */
function onMap<T>(page: Page, fn: string): Promise<T> {
  return page.evaluate((f) => {
    const map = (window as unknown as { __terravoMap: { renderer(): unknown } }).__terravoMap.renderer();
    return new Function('map', `return (${f})(map)`)(map);
  }, fn) as Promise<T>;
}

/** A spot of the map clear of every panel. */
const SPOT = { x: 640, y: 480 };

async function clickMap(page: Page) {
  await page.mouse.click(SPOT.x, SPOT.y);
  await page.waitForTimeout(350);
}

const near = (a: LatLng | null, b: LatLng, eps = 1e-3) => !!a && Math.abs(a.lat - b.lat) < eps && Math.abs(a.lng - b.lng) < eps;

describe('map view with Mapbox', () => {
  it('loads the store style from the service with the token; the overlay fades; logo bottom-right, no attribution', async () => {
    const { page, foreignRequests } = await mapScreen();
    const styles = mapbox.requests().filter((r) => r.path.startsWith('/styles/v1/mapbox/'));
    expect(styles[0]).toMatchObject({ path: '/styles/v1/mapbox/streets-v12', query: { access_token: 'pk.test' } });
    expect(await page.locator('.mapboxgl-ctrl-bottom-right .mapboxgl-ctrl-logo').count()).toBe(1);
    expect(await page.locator('.mapboxgl-ctrl-attrib').count()).toBe(0);
    // The simulated position is shown where the store has it.
    expect(await page.locator('.simulated-marker').count()).toBe(1);
    expect(foreignRequests.filter((u) => !u.startsWith(mapbox.url))).toEqual([]);
  });

  it.each([
    { mode: 'teleport', guard: null, field: 'teleportTarget' },
    { mode: 'route', guard: 'isRouteSimulating', field: 'teleportTarget' },
    { mode: 'multiTeleport', guard: 'isMultiTeleportNavigating', field: 'routePoints' },
    { mode: 'multiRoute', guard: 'isRouteSimulating', field: 'routePoints' },
    { mode: 'joystick', guard: null, field: null },
  ])('a click in $mode mode', async ({ mode, guard, field }) => {
    const { page } = await mapScreen();
    await act(page, `(s) => s.setMode('${mode}')`);
    if (guard) {
      await act(page, `(s) => s.update({ ${guard}: true })`);
      await clickMap(page);
      expect(await sim(page, 'teleportTarget')).toBeNull();
      expect(await sim(page, 'routePoints')).toEqual([]);
      await act(page, `(s) => s.update({ ${guard}: false })`);
    }
    await clickMap(page);
    if (field === 'teleportTarget') {
      // The route panel, when present, takes the target as its end point at once.
      const picked = async () => (await sim<LatLng | null>(page, 'teleportTarget')) ?? (await sim<LatLng | null>(page, 'routeEndPoint'));
      await expect.poll(picked).not.toBeNull();
    } else if (field === 'routePoints') {
      await expect.poll(() => sim<LatLng[]>(page, 'routePoints')).toHaveLength(1);
      await expect.poll(() => page.locator('.mp-map-marker').count()).toBe(1);
    } else {
      expect(await sim(page, 'teleportTarget')).toBeNull();
      expect(await sim(page, 'routePoints')).toEqual([]);
    }
  });

  it('a teleport click shows the target marker at the point; a double-click only zooms in', async () => {
    const { page } = await mapScreen();
    await clickMap(page);
    await expect.poll(() => sim(page, 'teleportTarget')).not.toBeNull();
    const target = await sim<LatLng>(page, 'teleportTarget');
    await page.getByTestId('teleport-target').waitFor();
    const projected = await onMap<{ x: number; y: number }>(page, `(m) => m.project(${JSON.stringify(target)})`);
    const box = (await page.getByTestId('map-canvas').boundingBox())!;
    expect(Math.round(box.x + projected.x)).toBe(SPOT.x);

    await act(page, '(s) => s.setTeleportTarget(null)');
    expect(await page.getByTestId('teleport-target').count()).toBe(0);
    await page.mouse.dblclick(SPOT.x, SPOT.y);
    await expect.poll(() => sim(page, 'map.zoom')).toBeCloseTo(14, 1);
    await page.waitForTimeout(300);
    expect(await sim(page, 'teleportTarget')).toBeNull();
  });

  it('camera and store: a store zoom eases the map; a drag writes the centre back', async () => {
    const { page } = await mapScreen();
    await page.getByTestId('zoom-in').click();
    await expect.poll(() => onMap<number>(page, '(m) => m.getZoom()')).toBeCloseTo(14, 2);
    const before = await sim<LatLng>(page, 'map.center');
    await page.mouse.move(SPOT.x, SPOT.y);
    await page.mouse.down();
    await page.mouse.move(SPOT.x - 200, SPOT.y - 100, { steps: 8 });
    await page.mouse.up();
    await expect.poll(async () => (await sim<LatLng>(page, 'map.center')).lng).toBeGreaterThan(before.lng + 0.001);
    expect(await sim(page, 'teleportTarget')).toBeNull();
  });

  it('style picker: Satellite loads its style, the theme puts the theme style back; dark theme starts dark', async () => {
    const { page } = await mapScreen();
    await page.getByTestId('map-style-toggle').click();
    await page.getByTestId('map-style-satellite').click();
    expect(await page.getByTestId('map-style-picker').count()).toBe(0);
    expect(await sim(page, 'map.style')).toBe('satellite-streets-v12');
    await expect.poll(() => mapbox.requests().some((r) => r.path === '/styles/v1/mapbox/satellite-streets-v12')).toBe(true);

    await withStore(page, 'settingsStore', "(s) => s.setTheme('dark')");
    expect(await sim(page, 'map.style')).toBe('navigation-night-v1');
    await expect.poll(() => mapbox.requests().some((r) => r.path === '/styles/v1/mapbox/navigation-night-v1')).toBe(true);
    await page.getByTestId('map-style-toggle').click();
    expect(await page.getByTestId('map-style-standard').getAttribute('aria-pressed')).toBe('true');
    await page.getByTestId('map-style-standard').click();
    expect(await sim(page, 'map.style')).toBe('navigation-night-v1');
  });

  it('labels follow the UI language, also after a style change; lines survive a style change', async () => {
    const { page } = await mapScreen({ storage: settingsRecord('ja') });
    const field = () => onMap<unknown>(page, "(m) => m.getLayoutProperty('settlement-label', 'text-field')");
    expect(await field()).toEqual(['coalesce', ['get', 'name_ja'], ['get', 'name_en'], ['get', 'name']]);
    await act(page, "(s) => { s.setMode('multiTeleport'); s.addRoutePoint({ lat: 39.91, lng: 116.41 }); }");
    await expect.poll(() => onMap(page, "(m) => m.hasLayer('mp-line')")).toBe(true);

    await act(page, "(s) => s.setMapStyle('satellite-streets-v12')");
    await expect.poll(() => mapbox.requests().some((r) => r.path === '/styles/v1/mapbox/satellite-streets-v12')).toBe(true);
    await expect.poll(() => onMap(page, "(m) => m.hasLayer('mp-line')")).toBe(true);
    await withStore(page, 'settingsStore', "(s) => s.setLanguage('ko')");
    await expect.poll(field).toEqual(['coalesce', ['get', 'name_ko'], ['get', 'name_en'], ['get', 'name']]);
  });

  it('route markers, the route line and the dashed connector from a start off the path', async () => {
    const { page } = await mapScreen();
    await act(
      page,
      `(s) => { s.setMode('route'); s.update({ routeStartPoint: { lat: 39.9042, lng: 116.4074 }, routeEndPoint: { lat: 39.92, lng: 116.43 },
        routePath: [{ lat: 39.9043, lng: 116.4075 }, { lat: 39.91, lng: 116.42 }, { lat: 39.92, lng: 116.43 }] }); }`,
    );
    await expect.poll(() => page.locator('.route-marker').allInnerTexts()).toEqual(['A', 'B']);
    expect(await onMap(page, "(m) => [m.hasLayer('route-line'), m.hasLayer('route-ext-line')]")).toEqual([true, true]);
    await act(page, "(s) => s.setMode('teleport')");
    await expect.poll(() => page.locator('.route-marker').count()).toBe(0);
    expect(await onMap(page, "(m) => [m.hasSource('route-line-source'), m.hasSource('route-ext-source')]")).toEqual([false, false]);
    expect(await sim(page, 'routePath')).toBeNull();
  });

  it('search: five suggestions at most, a pick flies there and sets the teleport target', async () => {
    const { page } = await mapScreen();
    const input = page.getByTestId('place-search-input');
    await input.fill('p');
    await page.waitForTimeout(450);
    expect(mapbox.requests().filter((r) => r.path.startsWith('/geocoding/'))).toHaveLength(0);
    await input.fill('Paris');
    await page.getByTestId('place-search-item').first().waitFor();
    const forward = mapbox.requests().filter((r) => r.path.startsWith('/geocoding/'));
    expect(forward[0]).toMatchObject({ path: '/geocoding/v5/mapbox.places/Paris.json', query: { limit: '5', language: 'en', access_token: 'pk.test' } });
    expect(await page.getByTestId('place-search-item').count()).toBeLessThanOrEqual(5);

    await page.getByTestId('place-search-item').first().click();
    expect(await input.inputValue()).toBe('Paris');
    expect(await page.getByTestId('place-search-list').count()).toBe(0);
    await expect.poll(() => sim<LatLng | null>(page, 'teleportTarget')).not.toBeNull();
    const target = await sim<LatLng>(page, 'teleportTarget');
    expect(near(target, { lat: 48.8566, lng: 2.3522 }, 0.05)).toBe(true);
    // The place sits 140 px below the centre, leaving room for the card.
    const at = await onMap<{ x: number; y: number }>(page, `(m) => m.project(${JSON.stringify(target)})`);
    const size = await onMap<{ width: number; height: number }>(page, '(m) => m.size()');
    expect(Math.round(at.y - size.height / 2)).toBe(140);
    await page.getByTestId('teleport-target').waitFor();
    await page.screenshot({ path: OUT + 'map-search-paris.png' });

    await page.getByTestId('place-search-clear').click();
    expect(await input.inputValue()).toBe('');
  });

  it('a search pick in joystick mode only moves the camera', async () => {
    const { page } = await mapScreen();
    await act(page, "(s) => s.setMode('joystick')");
    await page.getByTestId('place-search-input').fill('Tokyo');
    await page.getByTestId('place-search-input').press('Enter');
    await page.getByTestId('place-search-item').first().click();
    await expect.poll(async () => (await onMap<LatLng>(page, '(m) => m.getCenter()')).lng, { timeout: 5000 }).toBeGreaterThan(139);
    await page.waitForTimeout(400);
    expect(await sim(page, 'teleportTarget')).toBeNull();
    expect(await sim(page, 'routePoints')).toEqual([]);
  });
});

describe('bookmark panel', () => {
  const P = (lat: number, lng: number) => ({ lat, lng });
  const stored = [
    { type: 'teleport', name: 'Louvre', point: P(48.8606, 2.3376), id: '6f1f0f6c-0d7e-4b43-9d0c-9d1b2d0f0a01', createdAt: 4 },
    { type: 'multiTeleport', name: 'Tour', startName: 'Tour A', endName: 'Tour B', points: [P(35.68, 139.76), P(35.69, 139.7)], id: '6f1f0f6c-0d7e-4b43-9d0c-9d1b2d0f0a02', createdAt: 3 },
    { type: 'route', name: 'Walk', startName: 'Home', endName: 'Park', routeStart: P(51.5, -0.12), routeEnd: P(51.51, -0.1), routePlanning: false, id: '6f1f0f6c-0d7e-4b43-9d0c-9d1b2d0f0a03', createdAt: 2 },
    { type: 'multiRoute', name: 'Loop', startName: 'Loop start', points: [P(-33.86, 151.2)], id: '6f1f0f6c-0d7e-4b43-9d0c-9d1b2d0f0a04', createdAt: 1 },
  ];
  const storage = { 'pinshift-bookmarks': JSON.stringify(stored) };

  async function openPanel(options: OpenOptions = {}) {
    const app = await mapScreen({ storage, ...options });
    await app.page.getByTestId('map-bookmarks-btn').click();
    await app.page.getByTestId('bookmark-panel').waitFor();
    return app;
  }
  const row = (page: Page, name: string) => page.getByTestId('bookmark-row').filter({ hasText: name });
  const savedList = (page: Page) => page.evaluate(() => JSON.parse(localStorage.getItem('pinshift-bookmarks') ?? '[]'));

  it('lists, filters by chip and text, renames and deletes', async () => {
    const { page } = await openPanel();
    expect(await page.getByTestId('bookmark-row').count()).toBe(4);
    expect(await page.getByTestId('bookmark-count').innerText()).toBe('4 bookmarks');
    await page.screenshot({ path: OUT + 'map-bookmarks-light.png' });

    await page.getByTestId('bookmark-search').fill('35.68');
    expect(await page.getByTestId('bookmark-row').count()).toBe(1);
    await page.getByTestId('bookmark-search').fill('zzz');
    expect(await page.getByTestId('bookmark-list').innerText()).toContain('No matching bookmarks');
    await page.getByTestId('bookmark-search-clear').click();
    await page.getByTestId('bookmark-chip-route').click();
    expect(await page.getByTestId('bookmark-row').count()).toBe(1);
    await page.getByTestId('bookmark-chip-all').click();

    await row(page, 'Louvre').hover();
    await row(page, 'Louvre').getByTestId('bookmark-rename').click();
    await page.getByTestId('bookmark-rename-input').fill('  Musée  ');
    await page.getByTestId('bookmark-rename-input').press('Enter');
    expect(await row(page, 'Musée').count()).toBe(1);
    expect((await savedList(page))[0]).toMatchObject({ name: 'Musée', id: stored[0].id });

    await row(page, 'Musée').hover();
    await row(page, 'Musée').getByTestId('bookmark-rename').click();
    await page.getByTestId('bookmark-rename-input').fill('   ');
    await page.getByTestId('bookmark-rename-input').blur();
    expect(await row(page, 'Musée').count()).toBe(1);

    await row(page, 'Home').hover();
    await row(page, 'Home').getByTestId('bookmark-delete').click();
    expect((await savedList(page)).map((b: { name: string }) => b.name)).toEqual(['Musée', 'Tour', 'Loop']);
  });

  it('manage mode: Select All takes the filtered rows; Delete asks and removes them', async () => {
    const { page } = await openPanel();
    await page.getByTestId('bookmark-chip-multiTeleport').click();
    await page.getByTestId('bookmark-manage').click();
    await page.getByTestId('bookmark-select-all').click();
    expect(await page.getByTestId('bookmark-count').innerText()).toBe('1 selected');
    await page.getByTestId('bookmark-delete-selected').click();
    await page.getByTestId('confirm-ok').click();
    await page.getByTestId('bookmark-chip-all').click();
    expect(await page.getByTestId('bookmark-row').count()).toBe(3);
    expect(await page.getByTestId('bookmark-manage').isVisible()).toBe(true);
  });

  it.each([
    { name: 'Louvre', mode: 'teleport', check: "(s) => s.teleportTarget && s.teleportTarget.lat === 48.8606 && s.map.center.lat === 48.8606" },
    { name: 'Tour A', mode: 'multiTeleport', check: '(s) => s.routePoints.length === 2 && s.map.center.lat === 35.68' },
    { name: 'Home', mode: 'route', check: '(s) => s.map.simulatedMarker.lat === 51.5 && s.routeEndPoint.lat === 51.51 && s.map.center.lat === 51.5' },
    { name: 'Loop start', mode: 'multiRoute', check: '(s) => s.routePoints.length === 1 && s.map.center.lat === -33.86' },
  ])('Load of a $mode bookmark switches the mode and closes the panel', async ({ name, mode, check }) => {
    const { page } = await openPanel();
    await row(page, name).hover();
    await row(page, name).getByTestId('bookmark-load').click();
    await expect.poll(() => page.getByTestId('bookmark-panel').count()).toBe(0);
    expect(await sim(page, 'mode')).toBe(mode);
    expect(await act(page, check)).toBe(true);
    if (mode === 'route') expect(await page.evaluate(() => localStorage.getItem('route_planning'))).toBe('false');
  });

  it('Load while a navigation runs asks first; Cancel keeps the panel open', async () => {
    const { page } = await openPanel();
    await act(page, "(s) => s.update({ isMultiTeleportNavigating: true })");
    await row(page, 'Home').hover();
    await row(page, 'Home').getByTestId('bookmark-load').click();
    await page.getByTestId('confirm-cancel').click();
    expect(await page.getByTestId('bookmark-panel').count()).toBe(1);
    await row(page, 'Home').hover();
    await row(page, 'Home').getByTestId('bookmark-load').click();
    await page.getByTestId('confirm-ok').click();
    await expect.poll(() => sim(page, 'mode')).toBe('route');
    expect(await sim(page, 'map.simulatedMarker')).toEqual({ lat: 51.5, lng: -0.12 });
  });

  it('an unreadable stored list is kept aside before the first new bookmark replaces it', async () => {
    const { page } = await mapScreen({ storage: { 'pinshift-bookmarks': '{not json' } });
    await withStore(page, 'bookmarkStore', "(s) => s.addBookmark({ type: 'teleport', name: 'Here', point: { lat: 1, lng: 2 } })");
    const kept = await page.evaluate(() => [localStorage.getItem('pinshift-bookmarks.unreadable'), JSON.parse(localStorage.getItem('pinshift-bookmarks')!)]);
    expect(kept[0]).toBe('{not json');
    expect(kept[1]).toMatchObject([{ type: 'teleport', name: 'Here', point: { lat: 1, lng: 2 } }]);
  });
});

describe('offline map', () => {
  it('without a token: the offline map, no outside requests; clicks and the picker work, Satellite is disabled', async () => {
    const app = await openApp(context(), { config: { mapboxToken: '', mapboxApiUrl: mapbox.url } });
    const { page, foreignRequests } = app;
    await startMainScreen(page);
    await mapReady(page);
    expect(await page.locator('.maplibregl-map').count()).toBe(1);
    await clickMap(page);
    await expect.poll(() => sim(page, 'teleportTarget')).not.toBeNull();
    await page.getByTestId('map-style-toggle').click();
    expect(await page.getByTestId('map-style-satellite').isDisabled()).toBe(true);
    await page.screenshot({ path: OUT + 'map-offline-light.png' });
    expect(foreignRequests).toEqual([]);
    expect(mapbox.requests()).toEqual([]);
  });

  it('is made out of sight while the welcome page shows, then taken over by the view', async () => {
    const { page, foreignRequests } = await openApp(context(), { config: { mapboxToken: '', mapboxApiUrl: mapbox.url } });
    const ahead = page.locator('.app-main > .maplibregl-map');
    await ahead.waitFor({ state: 'attached', timeout: 20_000 });
    expect(await ahead.evaluate((e) => [getComputedStyle(e).visibility, e.getAttribute('aria-hidden'), (e as HTMLElement).inert])).toEqual(['hidden', 'true', true]);
    await startMainScreen(page);
    await mapReady(page);
    expect(await page.locator('.maplibregl-map').count()).toBe(1);
    expect(await page.locator('[data-testid="map-canvas"] .maplibregl-map').count()).toBe(1);
    await clickMap(page);
    await expect.poll(() => sim(page, 'teleportTarget')).not.toBeNull();
    expect(foreignRequests).toEqual([]);
  });

  it('the badge explains the offline map and how to add a token; the About dialog credits its data', async () => {
    const settingsFile = '/home/user/.config/Terravo/settings.json';
    const { page, host, foreignRequests } = await openApp(context(), { config: { mapboxToken: '', mapboxApiUrl: mapbox.url, settingsFile } });
    await startMainScreen(page);
    await mapReady(page);
    // No closer than the depth the bundled data has.
    expect(await onMap<number>(page, '(m) => m.getZoom()')).toBeLessThanOrEqual(10);
    expect(await page.getByTestId('offline-badge').innerText()).toMatch(/Offline map\s+Natural Earth · GeoNames/);
    await page.getByTestId('offline-badge-button').click();
    const help = page.getByTestId('offline-help');
    expect(await help.innerText()).toMatch(/No Mapbox access token is set[\s\S]+"mapboxToken"/);
    expect(await page.getByTestId('offline-help-path').innerText()).toBe(settingsFile);
    await page.getByTestId('offline-help-token-link').click();
    expect((await host.calls('open_external_url')).map((c) => c.args.url)).toEqual(['https://account.mapbox.com/access-tokens/']);
    await page.keyboard.press('Escape');
    expect(await help.count()).toBe(0);

    await page.getByTestId('titlebar-menu-btn').click();
    await page.getByTestId('menu-about').click();
    expect(await page.getByTestId('about-credits').innerText()).toMatch(/Natural Earth \(Public domain\)[\s\S]+GeoNames \(CC BY 4\.0\)[\s\S]+Unicode CLDR/);
    expect(foreignRequests).toEqual([]);
  });

  it('a token the service refuses falls back to the offline map', async () => {
    const { page } = await mapScreen({}, 'pk.revoked');
    expect(await page.locator('.maplibregl-map').count()).toBe(1);
    expect(await page.locator('.mapboxgl-map').count()).toBe(0);
    expect(mapbox.requests().some((r) => r.query.access_token === 'pk.revoked')).toBe(true);
    await clickMap(page);
    await expect.poll(() => sim(page, 'teleportTarget')).not.toBeNull();
    await page.getByTestId('offline-badge-button').click();
    expect(await page.getByTestId('offline-help').innerText()).toContain('Mapbox did not accept the access token');
  });

  it.each([
    { name: 'light', language: 'en', theme: 'light' },
    { name: 'dark', language: 'en', theme: 'dark' },
    { name: 'ar', language: 'ar', theme: 'light' },
  ])('offline screen after a search for Paris, with the badge help open, $name', async ({ name, language, theme }) => {
    const { page } = await openApp(context(), { storage: settingsRecord(language, theme), config: { mapboxToken: '', mapboxApiUrl: mapbox.url } });
    await startMainScreen(page);
    await mapReady(page);
    await page.getByTestId('place-search-input').fill('Paris');
    await page.getByTestId('place-search-item').first().click();
    await expect.poll(() => sim<LatLng | null>(page, 'teleportTarget').then((t) => near(t, { lat: 48.857, lng: 2.352 }, 0.05))).toBe(true);
    await page.getByTestId('teleport-address').waitFor();
    await page.getByTestId('offline-badge-button').click();
    await page.waitForTimeout(800);
    await page.screenshot({ path: OUT + `map-offline-paris-${name}.png` });
  });
});

describe('screens', () => {
  it.each([
    { name: 'light', language: 'en', theme: 'light' },
    { name: 'dark', language: 'en', theme: 'dark' },
    { name: 'ar', language: 'ar', theme: 'light' },
  ])('map with way-points and the picker, $name', async ({ name, language, theme }) => {
    const { page } = await mapScreen({ storage: settingsRecord(language, theme) });
    await act(page, "(s) => { s.setMode('multiTeleport'); s.addRoutePoint({ lat: 39.912, lng: 116.395 }); s.addRoutePoint({ lat: 39.897, lng: 116.42 }); }");
    await page.getByTestId('map-style-toggle').click();
    await page.waitForTimeout(800);
    await page.screenshot({ path: OUT + `map-${name}.png` });
    expect(await page.locator('.mp-map-marker').count()).toBe(2);
  });
});
