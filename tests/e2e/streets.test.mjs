// Without a Mapbox token the real app draws the keyless street map from the
// local fake, teleports over it, and falls back to the bundled map when the
// street map's service is gone.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { PNG } from 'pngjs';
import { startFakeMapbox } from '../../tools/fake-mapbox/server.mjs';
import { STREETS_CENTER } from '../../tools/fake-mapbox/streets.mjs';
import { launch, sleep } from './harness.mjs';
import { click, el, present, sim, text, waitShown } from './page.mjs';

const IPHONE = '00008110-001A2B3C4D5E6F70';
const shots = 'build/screenshots';
const TITLE_BAR = 48;

/** A screenshot's map area (below the title bar) on a 32×32 grid of [r, g, b] samples. */
function mapSamples(file) {
  const png = PNG.sync.read(readFileSync(file));
  const out = [];
  for (let j = 0; j < 32; j++) {
    for (let i = 0; i < 32; i++) {
      const x = Math.floor(((i + 0.5) * png.width) / 32);
      const y = TITLE_BAR + Math.floor(((j + 0.5) * (png.height - TITLE_BAR)) / 32);
      const k = (y * png.width + x) * 4;
      out.push([png.data[k], png.data[k + 1], png.data[k + 2]]);
    }
  }
  return out;
}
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
    await waitShown(app, 'street-credit', 60000);
    await sleep(2000);
    assert.match(await text(app, 'street-credit'), /^© OpenStreetMap contributors · Terravo test streets$/);
    const streets = mapSamples(await app.screenshot(`${shots}/e2e-streets-z16.png`));

    // The bundled map at the same spot, through the style picker.
    await click(app, 'map-style-toggle');
    await click(app, 'map-style-world');
    await waitShown(app, 'offline-badge', 60000);
    await sleep(2000);
    const world = mapSamples(await app.screenshot(`${shots}/e2e-streets-z16-bundled.png`));
    assert.ok(colourCount(streets) > colourCount(world) + 2, `${colourCount(streets)} colours on the street map, ${colourCount(world)} on the bundled one`);
    assert.ok(differing(streets, world) > 100, `only ${differing(streets, world)} of 1024 pixels differ`);

    await click(app, 'map-style-toggle');
    await click(app, 'map-style-standard');
    await waitShown(app, 'street-credit', 60000);
    // The page asked nothing of any address but the app's own and the fake's.
    const foreign = await app.eval(`return performance.getEntriesByType('resource').map((e) => e.name).filter((u) => !/^(terravo|blob|data):/.test(u))`);
    assert.deepEqual(foreign.filter((u) => !u.startsWith(`${fake.url}/openmap/`)), []);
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

  it('with the service stopped, a new start shows the bundled map and a badge that says the street map could not be reached', async () => {
    const gone = fake.url;
    await app.quit();
    await fake.close();
    fake = null;
    // A fresh profile: nothing of the street map in the web cache.
    app = await launch({ env: { TERRAVO_MAPBOX_TOKEN: '', TERRAVO_OPEN_MAP_STYLE_URL: `${gone}/openmap/styles/liberty` } });
    await waitShown(app, 'welcome-checkbox');
    await click(app, 'welcome-checkbox');
    await click(app, 'welcome-start');
    await app.waitFor(async () => (await text(app, 'offline-badge-button')) === 'Street map unreachable', 60000, 'the unreachable badge');
    assert.equal(await present(app, 'street-credit'), false);
    assert.equal(await app.eval(`return document.querySelectorAll('.maplibregl-map').length`), 1);
    await click(app, 'offline-badge-button');
    assert.match(await text(app, 'offline-help'), /The street map could not be reached/);
    assert.equal(await present(app, 'offline-retry'), true);
    await sleep(1000);
    await app.screenshot(`${shots}/e2e-streets-unreachable.png`);
  });
});
