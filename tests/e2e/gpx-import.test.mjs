// GPX import on the real app with a simulated iPhone: a timed track handed to
// the route panel's file input, replayed at ten times its recorded pace.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, describe, it } from 'node:test';
import { Key } from 'selenium-webdriver';
import { launch, sleep } from './harness.mjs';
import { click, connectThroughWizard, el, sim, text, waitShown } from './page.mjs';

const IPHONE = '00008110-001A2B3C4D5E6F70';
const status = (app) => app.eval(`return document.querySelector('[data-testid="route-panel"]').dataset.status`);
const positions = (app, t0 = 0) => app.readSimLog().filter((l) => l.call === 'SetLocationAsync' && l.udid === IPHONE && l.t >= t0);

const north = (metres) => Number((39.9 + metres / 111195).toFixed(6));
// 100 m in 40 s, a 40 s stop, 100 m in 40 s, 100 m in 40 s: 16 s at 10×.
const TRACK = [
  { lat: north(0), lng: 116.4, s: 0 },
  { lat: north(100), lng: 116.4, s: 40 },
  { lat: north(100), lng: 116.4, s: 80 },
  { lat: north(200), lng: 116.4, s: 120 },
  { lat: north(300), lng: 116.4, s: 160 },
];
const stamp = (s) => new Date(Date.UTC(2026, 2, 1, 8, 0, s)).toISOString();
const GPX = [
  '<?xml version="1.0" encoding="UTF-8"?>',
  '<gpx version="1.1" creator="e2e" xmlns="http://www.topografix.com/GPX/1/1">',
  '  <trk><name>Morning walk</name><trkseg>',
  ...TRACK.map((p) => `    <trkpt lat="${p.lat}" lon="${p.lng}"><time>${stamp(p.s)}</time></trkpt>`),
  '  </trkseg></trk>',
  '</gpx>',
].join('\n');

const metres = (a, b) => Math.hypot((a.lat - b.lat) * 111195, (a.lng - b.lng) * 111195 * Math.cos((a.lat * Math.PI) / 180));
/** The log entry nearest to p. */
const nearest = (log, p) => log.reduce((best, l) => (metres(l, p) < metres(best, p) ? l : best));
const within = (actual, expected, why) => assert.ok(Math.abs(actual - expected) <= 0.2 * expected, `${why}: ${actual} ms, recorded ${expected} ms`);

describe('GPX import journey on the real app', () => {
  let app;
  after(async () => {
    await app?.quit();
  });

  it('imports a timed track through the route panel\'s file input', async () => {
    app = await launch();
    // The offline map draws in software: slow on a busy machine.
    assert.deepEqual(await connectThroughWizard(app, IPHONE, { mapMs: 120000 }), [IPHONE]);
    await click(app, 'mode-route');
    await waitShown(app, 'route-panel');
    const file = join(app.home, 'morning-walk.gpx');
    writeFileSync(file, GPX);
    await (await el(app, 'route-import-input')).sendKeys(file);
    await app.waitFor(async () => (await text(app, 'route-title')) === 'Morning walk', 10000, 'the imported track');
    assert.deepEqual(await sim(app, '.routeStartPoint'), { lat: TRACK[0].lat, lng: TRACK[0].lng });
    assert.deepEqual(await sim(app, '.routeEndPoint'), { lat: TRACK[4].lat, lng: TRACK[4].lng });
    assert.equal(await text(app, 'route-speed-text'), 'Replay rate: 1.0×');
  });

  it('replays it at 10×: the iPhone passes the points in order, with the recorded gaps divided by ten, and ends at the last point', async () => {
    await (await el(app, 'route-speed')).sendKeys(Key.END);
    assert.equal(await text(app, 'route-speed-text'), 'Replay rate: 10.0×');
    await sleep(300);
    const t0 = positions(app).at(-1)?.t ?? 0;
    await click(app, 'route-primary');
    await app.waitFor(async () => (await status(app)) === 'completed', 40000, 'the end of the replay');
    await sleep(400);
    const log = positions(app, t0 + 1);
    const last = log.at(-1);
    assert.deepEqual({ lat: last.lat, lng: last.lng }, { lat: TRACK[4].lat, lng: TRACK[4].lng });

    const at = [1, 3, 4].map((i) => nearest(log, TRACK[i]));
    for (const [k, i] of [1, 3, 4].entries()) assert.ok(metres(at[k], TRACK[i]) < 10, `point ${i} passed ${metres(at[k], TRACK[i]).toFixed(1)} m away`);
    assert.ok(at[0].t < at[1].t && at[1].t < at[2].t, 'the points in order');
    within(at[0].t - log[0].t, 4000, 'start to the second point');
    // Standing still sends nothing: the stop is the pause before the next entry.
    const leaving = log[log.indexOf(at[0]) + 1];
    within(leaving.t - at[0].t, 4000, 'the stop');
    within(at[1].t - at[0].t, 8000, 'second to fourth point, the stop included');
    within(at[2].t - at[1].t, 4000, 'fourth to last point');
  });
});
