// Route mode on the real app with a simulated iPhone: a road route from the
// fake directions service, positions arriving at the device at their cadence,
// pause and resume, a minimised window, the exact end point and a GPX export.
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

const status = (app) => app.eval(`return document.querySelector('[data-testid="route-panel"]').dataset.status`);
const visibility = (app) => app.eval('return document.visibilityState');

/** The device's positions since `t0` (sim clock), in order. */
const positions = (app, t0 = 0) => app.readSimLog().filter((l) => l.call === 'SetLocationAsync' && l.udid === IPHONE && l.t >= t0);
const simNow = (app) => positions(app).at(-1)?.t ?? 0;

/** Metres from p to the polyline, on a local flat projection (good to millimetres over a few km). */
function distanceToLine(p, line) {
  const k = Math.cos((p.lat * Math.PI) / 180) * 111320;
  const xy = (q) => [(q.lng - p.lng) * k, (q.lat - p.lat) * 111320];
  let best = Infinity;
  for (let i = 1; i < line.length; i++) {
    const [ax, ay] = xy(line[i - 1]);
    const [bx, by] = xy(line[i]);
    const dx = bx - ax;
    const dy = by - ay;
    const len2 = dx * dx + dy * dy;
    const t = len2 === 0 ? 0 : Math.max(0, Math.min(1, -(ax * dx + ay * dy) / len2));
    best = Math.min(best, Math.hypot(ax + t * dx, ay + t * dy));
  }
  return best;
}

/** Positions per second over the sim-log span of `list`. */
function rate(list) {
  assert.ok(list.length >= 3, `only ${list.length} positions`);
  return ((list.length - 1) * 1000) / (list.at(-1).t - list[0].t);
}

describe('route journey on the real app', () => {
  let app;
  let mapbox;
  let line;
  before(async () => {
    mapbox = await startFakeMapbox({ port: 0 });
  });
  after(async () => {
    await app?.quit();
    await mapbox?.close();
  });

  it('connects the iPhone and picks B with a map click in route mode', async () => {
    app = await launch({ env: { TERRAVO_MAPBOX_API_URL: mapbox.url, TERRAVO_MAPBOX_TOKEN: 'pk.e2e' } });
    assert.deepEqual(await connectThroughWizard(app, IPHONE), [IPHONE]);

    await click(app, 'mode-route');
    await waitShown(app, 'route-panel');
    // Closer in: the route is about a kilometre long, some 30 s at 40 m/s.
    await app.eval('window.__terravoStores.simulationStore.getState().setZoom(15)');
    await sleep(600);
    const map = await el(app, 'map-view');
    await app.driver.actions().move({ origin: map, x: 200, y: 120 }).click().perform();
    await app.waitFor(async () => (await status(app)) === 'preview', 5000, 'the route preview');
    const b = await sim(app, '.routeEndPoint');
    assert.ok(b && b.lat < 39.9042 && b.lng > 116.4074, JSON.stringify(b));
    assert.equal(await app.eval(`return document.querySelector('[data-testid="route-planning"]').getAttribute('aria-checked')`), 'true');
  });

  it('plans on the fake roads at 40 m/s; the iPhone gets positions on that road 7 to 9 times a second', async (t) => {
    await (await el(app, 'route-speed')).sendKeys(Key.END);
    assert.match(await text(app, 'route-speed-text'), /^Speed: 40\.0 m\/s/);
    const t0 = simNow(app);
    await click(app, 'route-primary');
    await app.waitFor(async () => (await status(app)) === 'running', 10000, 'the run');
    const [a, b, path] = [await sim(app, '.routeStartPoint'), await sim(app, '.routeEndPoint'), await sim(app, '.routePath')];
    assert.ok(mapbox.requests().some((r) => r.path.startsWith('/directions/v5/mapbox/driving/')));
    assert.ok(Array.isArray(path) && path.length > 2, 'a planned road');
    line = [a, ...path, b];
    // The page's own frame rate, to tell a starved machine from a fault in the failure message.
    await app.eval('window.__frames = 0; const f = () => { window.__frames++; requestAnimationFrame(f); }; requestAnimationFrame(f);');
    await sleep(3000);
    const fps = (await app.eval('return window.__frames')) / 3;
    await app.screenshot(`${shots}/e2e-route-running.png`);
    const sent = positions(app, t0 + 300);
    for (const p of sent) assert.ok(distanceToLine(p, line) < 1, `${JSON.stringify(p)} is ${distanceToLine(p, line)} m off the road`);
    const r = rate(sent);
    const why = `${r.toFixed(2)} positions a second, the page drew ${fps.toFixed(1)} frames a second`;
    // The store is written on frames, at most every 120 ms: below about 25 frames a second the frames
    // themselves space the writes (50 ms frames put them 150 ms apart), so the cadence is judged above that.
    if (fps < 25) t.diagnostic(`cadence not judged: ${why}`);
    else assert.ok(r >= 7 && r <= 9, why);
  });

  it('sends nothing while paused, and goes on from where it paused', async () => {
    await click(app, 'route-primary');
    await app.waitFor(async () => (await status(app)) === 'paused', 5000, 'the pause');
    await sleep(300);
    const before = positions(app);
    await sleep(1500);
    assert.equal(positions(app).length, before.length, 'no positions while paused');
    const stood = await sim(app, '.map.simulatedMarker');
    assert.deepEqual({ lat: before.at(-1).lat, lng: before.at(-1).lng }, stood);

    await click(app, 'route-primary');
    const next = await app.waitFor(() => positions(app, before.at(-1).t + 1)[0], 3000, 'a position after resuming');
    // One step at 40 m/s from where it stood, not a jump.
    const moved = distanceToLine(next, [stood, stood]);
    assert.ok(moved > 0 && moved < 10, `${moved} m after resuming`);
  });

  it('keeps sending at the same cadence while the window is minimised', async () => {
    await app.invoke('plugin:window|minimize', { label: 'main' });
    await app.waitFor(async () => (await visibility(app)) === 'hidden', 5000, 'a hidden page');
    const t0 = simNow(app);
    await sleep(3000);
    const hidden = positions(app, t0 + 200);
    assert.equal(await visibility(app), 'hidden');
    const r = rate(hidden);
    assert.ok(r >= 7 && r <= 9, `${r.toFixed(2)} positions a second while minimised`);
    for (const p of hidden) assert.ok(distanceToLine(p, line) < 1);
    await app.invoke('plugin:window|show', { label: 'main' });
    await app.invoke('plugin:window|set_focus', { label: 'main' });
    await app.waitFor(async () => (await visibility(app)) === 'visible', 5000, 'the page shown again');
  });

  it('ends exactly at B', async () => {
    const b = line.at(-1);
    await app.waitFor(async () => (await status(app)) === 'completed', 90000, 'the end of the run');
    await sleep(400);
    const last = positions(app).at(-1);
    assert.deepEqual({ lat: last.lat, lng: last.lng }, b);
    assert.deepEqual(await sim(app, '.map.simulatedMarker'), b);
    assert.match(await text(app, 'route-arrived'), /Arrived/);
  });

  it('"Export Path" leaves a GPX file of the route in the download folder', async () => {
    await click(app, 'route-export');
    const folder = existsSync(join(app.home, 'Downloads')) ? join(app.home, 'Downloads') : app.home;
    const file = await app.waitFor(() => readdirSync(folder).find((n) => /^Route_\d+\.gpx$/.test(n)), 5000, 'the GPX file');
    const csv = execFileSync('gpsbabel', ['-t', '-i', 'gpx', '-f', join(folder, file), '-o', 'unicsv', '-F', '-'], { encoding: 'utf8' });
    const rows = csv.trim().split(/\r?\n/).map((l) => l.split(','));
    const [lat, lon] = ['Latitude', 'Longitude'].map((h) => rows[0].indexOf(h));
    const read = rows.slice(1).map((r) => ({ lat: Number(r[lat]), lng: Number(r[lon]) }));
    assert.deepEqual(read, line.map((p) => ({ lat: Number(p.lat.toFixed(6)), lng: Number(p.lng.toFixed(6)) })));
  });
});
