import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startFakeMapbox, type FakeMapbox } from '../../tools/fake-mapbox/server.mjs';
import { openApp, settingsRecord, startMainScreen, useBrowser, useContext, withStore } from './browser';

// The keyless street map without a Mapbox token, against the fake's tiles.

const OUT = fileURLToPath(new URL('../../build/screenshots/', import.meta.url));
mkdirSync(OUT, { recursive: true });
vi.setConfig({ testTimeout: 90_000 });

const browser = useBrowser();
const context = useContext(browser);

let fake: FakeMapbox;
beforeAll(async () => {
  fake = await startFakeMapbox({ port: 0 });
});
afterAll(() => fake?.close());
beforeEach(() => fake.reset());

async function streetScreen(style: string, theme = 'light') {
  const app = await openApp(context(), {
    storage: settingsRecord('en', theme),
    config: { mapboxToken: '', mapboxApiUrl: fake.url, openMapStyleUrl: `${fake.url}/openmap/styles/${style}` },
  });
  await startMainScreen(app.page);
  await app.page.getByTestId('map-controls').waitFor({ timeout: 20_000 });
  await app.page.getByTestId('map-loading').waitFor({ state: 'detached' });
  return app;
}

const tileRequests = () => fake.requests().filter((r) => r.path.startsWith('/openmap/tiles/'));
const zoomTo16 = (page: Page) => withStore(page, 'simulationStore', '(s) => s.setZoom(16)');

describe('street map without a token', () => {
  it.each(['light', 'dark'])('%s: the theme\'s style, tiles from the configured address only, the credit shown', async (theme) => {
    const { page, foreignRequests } = await streetScreen('liberty', theme);
    await zoomTo16(page);
    await expect.poll(() => tileRequests().some((r) => r.path.startsWith('/openmap/tiles/16/'))).toBe(true);
    const styles = fake.requests().filter((r) => r.path.startsWith('/openmap/styles/')).map((r) => r.path);
    expect(styles).toEqual([theme === 'dark' ? '/openmap/styles/dark' : '/openmap/styles/liberty']);
    expect(await page.getByTestId('street-credit').innerText()).toBe('© OpenStreetMap contributors · Terravo test streets');
    expect(await page.getByTestId('offline-badge').count()).toBe(0);
    expect(foreignRequests.filter((u) => !u.startsWith(`${fake.url}/openmap/`))).toEqual([]);
    await page.waitForTimeout(1500);
    await page.screenshot({ path: OUT + `map-streets-z16-${theme}.png` });
  });

  it('is made out of sight from the street map while the welcome page shows, then taken over', async () => {
    const { page } = await openApp(context(), {
      storage: settingsRecord('en', 'light'),
      config: { mapboxToken: '', mapboxApiUrl: fake.url, openMapStyleUrl: `${fake.url}/openmap/styles/liberty` },
    });
    await expect.poll(() => tileRequests().length, { timeout: 20_000 }).toBeGreaterThan(0);
    expect(await page.locator('.app-main > .maplibregl-map').getAttribute('aria-hidden')).toBe('true');
    await startMainScreen(page);
    await page.getByTestId('street-credit').waitFor({ timeout: 20_000 });
    expect(await page.locator('.maplibregl-map').count()).toBe(1);
    expect(await page.locator('[data-testid="map-canvas"] .maplibregl-map').count()).toBe(1);
    expect(fake.requests().filter((r) => r.path.startsWith('/openmap/styles/')).length).toBe(1);
  });

  it('the picker swaps to the bundled world map and back', async () => {
    const { page } = await streetScreen('liberty');
    await page.getByTestId('map-style-toggle').click();
    expect(await page.getByTestId('map-style-satellite').count()).toBe(0);
    await page.getByTestId('map-style-world').click();
    await page.getByTestId('offline-badge').waitFor();
    expect(await page.getByTestId('street-credit').count()).toBe(0);
    expect(await page.getByTestId('offline-retry').count()).toBe(0);
    await page.getByTestId('map-style-toggle').click();
    await page.getByTestId('map-style-standard').click();
    await page.getByTestId('street-credit').waitFor({ timeout: 20_000 });
  });

  it('a refused style: the bundled map with a badge that says why, and Retry tries again', async () => {
    const { page } = await streetScreen('refused');
    await page.getByTestId('offline-badge').waitFor({ timeout: 20_000 });
    expect(await page.getByTestId('offline-badge-button').innerText()).toBe('Street map unreachable');
    expect(await page.getByTestId('street-credit').count()).toBe(0);
    await page.getByTestId('offline-badge-button').click();
    expect(await page.getByTestId('offline-help').innerText()).toContain('The street map could not be reached');
    const tries = () => fake.requests().filter((r) => r.path === '/openmap/styles/refused').length;
    expect(tries()).toBe(1);
    await page.getByTestId('offline-retry').click();
    await expect.poll(tries).toBe(2);
    await page.getByTestId('offline-retry').waitFor({ timeout: 20_000 });
  });
});
