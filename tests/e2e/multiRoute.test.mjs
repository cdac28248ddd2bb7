// Multi-route on the real app with a simulated iPhone: three waypoints clicked
// on the map, a round trip twice at 40 m/s, the device's positions passing the
// waypoints out and back, the exact return to the start and a GPX export.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { Key } from 'selenium-webdriver';
import { startFakeMapbox } from '../../tools/fake-mapbox/server.mjs';
import { launch, sleep } from './harness.mjs';
import { click, connectThroughWizard, el, sim, text, waitShown } from './page.mjs';

const IPHONE = '00008110-001A2B3C4D5E6F70';
const shots = 'build/screenshots';

const status = (app) => app.eval(`return document.querySelector('[data-testid="multi-route-panel"]').dataset.status`);
const positions = (app, t0 = 0) => app.readSimLog().filter((l) => l.call === 'SetLocationAsync' && l.udid === IPHONE && l.t >= t0);
const simNow = (app) => positions(app).at(-1)?.t ?? 0;

/** Metres between two points on a local flat projection. */
const metres = (a, b) => Math.hypot((a.lng - b.lng) * Math.cos((a.lat * Math.PI) / 180) * 111320, (a.lat - b.lat) * 111320);

describe('multi-route journey on the real app', () => {
  let app;
  let mapbox;
  let start;
  let waypoints;
  let t0;
  before(async () => {
    mapbox = await startFakeMapbox({ port: 0 });
  });
  after(async () => {
    await app?.quit();
    await mapbox?.close();
  });

  it('connects the iPhone and adds three waypoints with map clicks', async () => {
    app = await launch({ env: { TERRAVO_MAPBOX_API_URL: mapbox.url, TERRAVO_MAPBOX_TOKEN: 'pk.e2e' } });
    assert.deepEqual(await connectThroughWizard(app, IPHONE), [IPHONE]);
    await click(app, 'mode-multiRoute');
    await waitShown(app, 'multi-route-panel');
    // About 300 m between the clicks.
    await app.eval('window.__terravoStores.simulationStore.getState().setZoom(16)');
    await sleep(600);
    const map = await el(app, 'map-view');
    for (const [x, y] of [[0, -160], [160, -160], [160, 0]]) {
      await app.driver.actions().move({ origin: map, x, y }).click().perform();
      // Past the click-versus-double-click window.
      await sleep(400);
    }
    await app.waitFor(async () => (await sim(app, '.routePoints.length')) === 3, 5000, 'three waypoints');
    waypoints = await sim(app, '.routePoints');
    start = await sim(app, '.map.simulatedMarker');
    assert.equal(await status(app), 'preview');
    assert.equal(await text(app, 'multi-route-start-coords'), `${start.lat.toFixed(6)}, ${start.lng.toFixed(6)}`);
  });

  it('runs a round trip twice at 40 m/s: out past W1, W2, W3, back past W2, W1, ending exactly at the start', async () => {
    await (await el(app, 'multi-route-speed')).sendKeys(Key.END);
    assert.match(await text(app, 'multi-route-speed-text'), /^Speed: 40\.0 m\/s/);
    const count = await el(app, 'multi-route-loop-count');
    await count.sendKeys(Key.END, Key.BACK_SPACE, '2', Key.TAB);
    await app.waitFor(async () => (await app.eval("return localStorage.getItem('multi_route_loop_count')")) === '2', 3000, 'the loop count');
    t0 = simNow(app);
    await click(app, 'multi-route-primary');
    await app.waitFor(async () => (await status(app)) === 'running', 5000, 'the run');
    await sleep(2000);
    await app.screenshot(`${shots}/e2e-multi-route-running.png`);
    await app.waitFor(async () => (await status(app)) === 'completed', 120000, 'the end of the run');
    await sleep(400);

    const sent = positions(app, t0 + 1);
    let from = 0;
    for (const [i, w] of [0, 1, 2, 1, 0].map((k) => [k, waypoints[k]])) {
      const at = sent.findIndex((p, k) => k >= from && metres(p, w) < 15);
      assert.ok(at >= from, `no position near W${i + 1} after position ${from} of ${sent.length}`);
      from = at + 1;
    }
    const last = sent.at(-1);
    assert.deepEqual({ lat: last.lat, lng: last.lng }, start);
    assert.deepEqual(await sim(app, '.map.simulatedMarker'), start);
    assert.match(await text(app, 'multi-route-completed'), /Completed/);
  });

  it('"Export Path" leaves a GPX file that reads back as one track through the start and the waypoints', async () => {
    await click(app, 'multi-route-export');
    const folder = existsSync(join(app.home, 'Downloads')) ? join(app.home, 'Downloads') : app.home;
    const file = await app.waitFor(() => readdirSync(folder).find((n) => /^Multi-Route_\d+\.gpx$/.test(n)), 5000, 'the GPX file');
    const path = join(folder, file);
    const gpx = execFileSync('gpsbabel', ['-t', '-i', 'gpx', '-f', path, '-o', 'gpx', '-F', '-'], { encoding: 'utf8' });
    assert.equal((gpx.match(/<trk>/g) ?? []).length, 1, gpx);
    assert.equal((gpx.match(/<wpt /g) ?? []).length, 0);
    const csv = execFileSync('gpsbabel', ['-t', '-i', 'gpx', '-f', path, '-o', 'unicsv', '-F', '-'], { encoding: 'utf8' });
    const rows = csv.trim().split(/\r?\n/).map((l) => l.split(','));
    const [lat, lon] = ['Latitude', 'Longitude'].map((h) => rows[0].indexOf(h));
    const read = rows.slice(1).map((r) => ({ lat: Number(r[lat]), lng: Number(r[lon]) }));
    assert.deepEqual(read, [start, ...waypoints].map((p) => ({ lat: Number(p.lat.toFixed(6)), lng: Number(p.lng.toFixed(6)) })));
  });
});
