// Multi-teleport on the real app with a simulated iPhone: three waypoints
// clicked on the map, Start, Next, Next, Previous (each after the first past
// the continue question of the running cooldown), the jumps arriving at the
// device in order, and the path exported as GPX waypoints.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startFakeMapbox } from '../../tools/fake-mapbox/server.mjs';
import { launch } from './harness.mjs';
import { click, connectThroughWizard, el, present, sim, waitShown } from './page.mjs';

const IPHONE = '00008110-001A2B3C4D5E6F70';
const shots = 'build/screenshots';

/** The distinct positions a call put on the iPhone after sim-log line `from`, in order. */
function jumps(app, call, from) {
  const list = [];
  for (const l of app.readSimLog().slice(from)) {
    if (l.call !== call || l.udid !== IPHONE) continue;
    const last = list.at(-1);
    if (!last || last.lat !== l.lat || last.lng !== l.lng) list.push({ lat: l.lat, lng: l.lng });
  }
  return list;
}

/** A press; with a cooldown running it first meets the continue question, answered "Continue". */
async function press(app, testId, index, { asks }) {
  await click(app, testId);
  if (asks) {
    await waitShown(app, 'cooldown-warn-dialog-continue', 5000);
    await click(app, 'cooldown-warn-continue');
  }
  assert.equal(await present(app, 'cooldown-warn-dialog-continue'), false);
  await app.waitFor(async () => (await sim(app, '.multiTeleportIndex')) === index, 5000, `index ${index} after ${testId}`);
}

describe('multi-teleport journey on the real app', () => {
  let app;
  let mapbox;
  let start;
  let points;
  before(async () => {
    mapbox = await startFakeMapbox({ port: 0 });
  });
  after(async () => {
    await app?.quit();
    await mapbox?.close();
  });

  it('connects the iPhone and lays out three waypoints with map clicks', async () => {
    app = await launch({ env: { TERRAVO_MAPBOX_API_URL: mapbox.url, TERRAVO_MAPBOX_TOKEN: 'pk.e2e' } });
    assert.deepEqual(await connectThroughWizard(app, IPHONE), [IPHONE]);
    await click(app, 'mode-multiTeleport');
    await waitShown(app, 'multi-teleport-panel');
    start = await sim(app, '.map.simulatedMarker');
    const map = await el(app, 'map-view');
    for (const [i, [dx, dy]] of [[150, -100], [260, 90], [60, 210]].entries()) {
      await app.driver.actions().move({ origin: map, x: dx, y: dy }).click().perform();
      await app.waitFor(async () => (await sim(app, '.routePoints.length')) === i + 1, 5000, `waypoint ${i + 1}`);
    }
    points = await sim(app, '.routePoints');
    await app.waitFor(() => app.eval(`return document.querySelectorAll('.mp-map-marker').length === 3`), 5000, 'three numbered markers');
    await app.waitFor(
      () => app.eval(`return [...document.querySelectorAll('[data-testid$="-name"]')].every((e) => e.textContent !== 'Loading...')`),
      10000,
      'the addresses',
    );
    await app.screenshot(`${shots}/e2e-multi-teleport-editing.png`);
  });

  it('Start, Next, Next, Previous: the iPhone gets the four jumps in order', async () => {
    const from = app.readSimLog().length;
    await press(app, 'mt-start-nav', 0, { asks: false });
    await press(app, 'mt-next', 1, { asks: true });
    await press(app, 'mt-next', 2, { asks: true });
    await press(app, 'mt-prev', 1, { asks: true });
    const expected = [points[0], points[1], points[2], points[1]];
    // "location_set" reaches the current device; the position push reaches every connected one.
    await app.waitFor(() => jumps(app, 'SetLocationAsync', from).length >= 4, 5000, 'four pushed positions');
    assert.deepEqual(jumps(app, 'SetLocation', from), expected);
    assert.deepEqual(jumps(app, 'SetLocationAsync', from), expected);
    assert.deepEqual(await sim(app, '.map.simulatedMarker'), points[1]);
    assert.deepEqual(await sim(app, '.multiTeleportStartPoint'), start);
    assert.ok((await sim(app, '.cooldownEndTime')) > Date.now() - 60_000);
    await app.screenshot(`${shots}/e2e-multi-teleport-navigating.png`);
  });

  it('"Export Path" leaves a GPX file whose waypoints are the start point and the three waypoints', async () => {
    await click(app, 'mt-export');
    const folder = existsSync(join(app.home, 'Downloads')) ? join(app.home, 'Downloads') : app.home;
    const file = await app.waitFor(() => readdirSync(folder).find((n) => /^Multi-Teleport_\d+\.gpx$/.test(n)), 5000, 'the GPX file');
    const csv = execFileSync('gpsbabel', ['-w', '-i', 'gpx', '-f', join(folder, file), '-o', 'unicsv', '-F', '-'], { encoding: 'utf8' });
    const rows = csv.trim().split(/\r?\n/);
    assert.equal(rows[0], 'No,Latitude,Longitude,Name');
    const read = rows.slice(1).map((r) => {
      const [, lat, lng, name] = /^\d+,([-\d.]+),([-\d.]+),"(.*)"$/.exec(r);
      return { lat, lng, name };
    });
    const six = (p) => ({ lat: p.lat.toFixed(6), lng: p.lng.toFixed(6), name: `${p.lat.toFixed(6)}, ${p.lng.toFixed(6)}` });
    assert.deepEqual(read, [start, ...points].map(six));
  });
});
