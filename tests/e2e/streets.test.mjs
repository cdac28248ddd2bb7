// Without a Mapbox token the real app draws the keyless street map from the
// local fake, teleports over it, and falls back to the bundled map when the
// street map's service is gone.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { By } from 'selenium-webdriver';
import { startFakeMapbox } from '../../tools/fake-mapbox/server.mjs';
import { STREETS_CENTER } from '../../tools/fake-mapbox/streets.mjs';
import { launch, sleep } from './harness.mjs';

const IPHONE = '00008110-001A2B3C4D5E6F70';
const shots = 'build/screenshots';

const el = (app, testId) => app.driver.findElement(By.css(`[data-testid="${testId}"]`));
const click = (app, testId) =>
  app.waitFor(async () => {
    await (await el(app, testId)).click();
    return true;
  }, 5000, `a click on ${testId}`);
const present = (app, testId) => app.eval(`return !!document.querySelector('[data-testid="${testId}"]')`);
const waitShown = (app, testId, ms = 10000) => app.waitFor(() => present(app, testId), ms, testId);
const text = (app, testId) => app.eval(`return document.querySelector('[data-testid="${testId}"]')?.textContent ?? ''`);
const sim = (app, pick) => app.eval(`return window.__terravoStores.simulationStore.getState()${pick}`);

/** The map canvas shrunk to 32×32: its pixels, as [r, g, b] triples. */
const canvasPixels = (app) =>
  app.evalAsync(`const done = arguments[0];
    requestAnimationFrame(() => {
      const c = document.querySelector('.maplibregl-canvas');
      const g = document.createElement('canvas'); g.width = 32; g.height = 32;
      const x = g.getContext('2d'); x.drawImage(c, 0, 0, 32, 32);
      const d = x.getImageData(0, 0, 32, 32).data; const out = [];
      for (let i = 0; i < d.length; i += 4) out.push([d[i], d[i + 1], d[i + 2]]);
      done(out);
    });`);
const colourCount = (pixels) => new Set(pixels.map((p) => p.join(','))).size;
const differing = (a, b) => a.filter((p, i) => Math.abs(p[0] - b[i][0]) + Math.abs(p[1] - b[i][1]) + Math.abs(p[2] - b[i][2]) > 30).length;

describe('street map in the real app without a token', () => {
  let app;
  let fake;
  before(async () => {
    fake = await startFakeMapbox({ port: 0 });
    app = await launch({ env: { TERRAVO_MAPBOX_TOKEN: '', TERRAVO_MAPBOX_API_URL: fake.url, TERRAVO_OPEN_MAP_STYLE_URL: `${fake.url}/openmap/styles/liberty` } });
    await waitShown(app, 'welcome-checkbox');
    await click(app, 'welcome-checkbox');
    await click(app, 'welcome-start');
    await app.waitFor(() => app.eval(`return !document.querySelector('[data-testid="map-loading"]') && !!document.querySelector('.simulated-marker')`), 60000, 'the map');
  });
  after(async () => {
    await app?.quit();
    await fake?.close();
  });

  it('at zoom 16 over the test location shows the fake\'s streets, unlike the bundled map there, with the credit', async () => {
    await app.eval(`const s = window.__terravoStores.simulationStore.getState(); s.setCenter(${JSON.stringify(STREETS_CENTER)}); s.setZoom(16)`);
    await app.waitFor(() => fake.requests().some((r) => r.path.startsWith('/openmap/tiles/16/')), 20000, 'tiles at zoom 16');
    await waitShown(app, 'street-credit', 20000);
    await sleep(2000);
    assert.match(await text(app, 'street-credit'), /^© OpenStreetMap contributors · Terravo test streets$/);
    const streets = await canvasPixels(app);
    await app.screenshot(`${shots}/e2e-streets-z16.png`);

    // The bundled map at the same spot, through the style picker.
    await click(app, 'map-style-toggle');
    await click(app, 'map-style-world');
    await waitShown(app, 'offline-badge', 20000);
    await sleep(2000);
    const world = await canvasPixels(app);
    await app.screenshot(`${shots}/e2e-streets-z16-bundled.png`);
    assert.ok(colourCount(streets) > colourCount(world) + 2, `${colourCount(streets)} colours on the street map, ${colourCount(world)} on the bundled one`);
    assert.ok(differing(streets, world) > 100, `only ${differing(streets, world)} of 1024 pixels differ`);

    await click(app, 'map-style-toggle');
    await click(app, 'map-style-standard');
    await waitShown(app, 'street-credit', 20000);
  });

  it('a teleport works over the street map', async () => {
    const devices = 'window.__terravoStores.deviceStore.getState()';
    await app.eval(`${devices}.refreshDeviceList()`);
    await app.waitFor(() => app.eval(`return ${devices}.devices.some((d) => d.udid === '${IPHONE}' && d.connectionType === 'USB')`), 5000, 'the iPhone listed');
    await app.eval(`const s = ${devices}; s.selectConnectionType(s.devices.find((d) => d.udid === '${IPHONE}' && d.connectionType === 'USB'))`);
    await app.waitFor(() => app.eval(`return ${devices}.connectedDevices.length === 1`), 15000, 'the iPhone connected');

    const map = await el(app, 'map-view');
    await app.driver.actions().move({ origin: map, x: 120, y: 90 }).click().perform();
    const target = await app.waitFor(() => sim(app, '.teleportTarget'), 5000, 'a teleport target');
    await waitShown(app, 'teleport-card');
    await click(app, 'teleport-move');
    await sleep(500);
    if (await present(app, 'cooldown-warn-continue')) await click(app, 'cooldown-warn-continue');
    await app.waitFor(async () => JSON.stringify(await sim(app, '.map.simulatedMarker')) === JSON.stringify(target), 5000, 'the marker moved');
    const sent = await app.waitFor(
      () => app.readSimLog().find((l) => l.call === 'SetLocationAsync' && l.udid === IPHONE && Math.abs(l.lat - target.lat) < 1e-9 && Math.abs(l.lng - target.lng) < 1e-9),
      5000,
      'the target in the sim log',
    );
    assert.equal(sent.error, undefined);
  });

  it('with the service stopped, the bundled map and a badge that says the street map could not be reached', async () => {
    await fake.close();
    fake = null;
    // The world map and back to streets: the street map is fetched anew.
    await click(app, 'map-style-toggle');
    await click(app, 'map-style-world');
    await waitShown(app, 'offline-badge', 20000);
    await click(app, 'map-style-toggle');
    await click(app, 'map-style-standard');
    await app.waitFor(async () => (await text(app, 'offline-badge-button')) === 'Street map unreachable', 20000, 'the unreachable badge');
    assert.equal(await present(app, 'offline-retry'), true);
    assert.equal(await present(app, 'street-credit'), false);
    await app.screenshot(`${shots}/e2e-streets-unreachable.png`);
  });
});
