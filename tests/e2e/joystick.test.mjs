// Joystick on the real app with a simulated iPhone: "w" held through WebDriver
// key actions walks north at the set speed with direct pushes at most every
// 100 ms, the store gets the last of them, and auto-walk goes on minimised.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeMapbox } from '../../tools/fake-mapbox/server.mjs';
import { launch, sleep } from './harness.mjs';
import { click, connectThroughWizard, sim, waitShown } from './page.mjs';

const IPHONE = '00008110-001A2B3C4D5E6F70';
const shots = 'build/screenshots';

const visibility = (app) => app.eval('return document.visibilityState');

/** The device's positions after sim time `t0`, in order. */
const positions = (app, t0 = -Infinity) => app.readSimLog().filter((l) => l.call === 'SetLocationAsync' && l.udid === IPHONE && l.t > t0);
const simNow = (app) => positions(app).at(-1)?.t ?? 0;
const northMetres = (a, b) => (b.lat - a.lat) * 111320;

describe('joystick journey on the real app', () => {
  let app;
  let mapbox;
  before(async () => {
    mapbox = await startFakeMapbox({ port: 0 });
  });
  after(async () => {
    await app?.quit();
    await mapbox?.close();
  });

  it('connects the iPhone and shows the pad in joystick mode', async () => {
    app = await launch({ env: { TERRAVO_MAPBOX_API_URL: mapbox.url, TERRAVO_MAPBOX_TOKEN: 'pk.e2e' } });
    assert.deepEqual(await connectThroughWizard(app, IPHONE), [IPHONE]);
    await click(app, 'mode-joystick');
    await app.waitFor(() => app.eval(`return !document.querySelector('[data-testid="map-loading"]')`), 30000, 'the map drawn');
    await waitShown(app, 'joystick-pad');
    await app.eval(`const s = window.__terravoStores.simulationStore.getState(); s.setSpeed(5); s.setJoystickHeading(0);`);
    await app.screenshot(`${shots}/e2e-joystick.png`);
  });

  it('"w" held for 2 s walks north by speed × time, pushing at most every 100 ms; the store ends where the device does', async () => {
    await app.eval(`document.activeElement?.blur();
      window.__held = [];
      for (const type of ['keydown', 'keyup']) window.addEventListener(type, (e) => window.__held.push([type, e.timeStamp, e.repeat]));`);
    const start = await sim(app, '.map.simulatedMarker');
    const t0 = simNow(app);
    await app.driver.actions().keyDown('w').pause(2000).keyUp('w').perform();
    await sleep(600);

    const held = await app.eval('return window.__held');
    const downs = held.filter(([type, , repeat]) => type === 'keydown' && !repeat);
    const up = held.find(([type]) => type === 'keyup');
    assert.equal(downs.length, 1, JSON.stringify(held));
    const seconds = (up[1] - downs[0][1]) / 1000;

    const sent = positions(app, t0);
    // A loaded machine draws the map at a few frames a second; the count then falls, the gaps and distance hold.
    assert.ok(sent.length >= 3, `${sent.length} positions: ${JSON.stringify(sent)}`);
    const gaps = sent.slice(1).map((p, i) => p.t - sent[i].t);
    // The last one is the store's write after the pause, through the position push.
    for (const g of gaps) assert.ok(g >= 95, `a gap of ${g} ms in ${gaps.join(', ')}`);
    const last = sent.at(-1);
    const walked = northMetres(start, last);
    const expected = 5 * seconds;
    assert.ok(Math.abs(walked - expected) <= 0.2 * expected, `${walked.toFixed(2)} m north in ${seconds.toFixed(2)} s at 5 m/s`);
    assert.ok(Math.abs(last.lng - start.lng) < 1e-9);
    assert.deepEqual(await sim(app, '.map.simulatedMarker'), { lat: last.lat, lng: last.lng });
  });

  it('auto-walk keeps the iPhone moving at the same speed while the window is minimised', async () => {
    await click(app, 'joystick-canvas'); // its centre: the auto-walk button
    assert.equal(await sim(app, '.isAutoMoving'), true);
    await sleep(500);
    await app.invoke('plugin:window|minimize', { label: 'main' });
    await app.waitFor(async () => (await visibility(app)) === 'hidden', 5000, 'a hidden page');
    const t0 = simNow(app);
    await sleep(3000);
    assert.equal(await visibility(app), 'hidden');
    const hidden = positions(app, t0);
    const seconds = (hidden.at(-1).t - hidden[0].t) / 1000;
    const rate = (hidden.length - 1) / seconds;
    assert.ok(rate >= 7 && rate <= 10.5, `${rate.toFixed(2)} positions a second while minimised`);
    const speed = northMetres(hidden[0], hidden.at(-1)) / seconds;
    assert.ok(speed >= 4 && speed <= 6, `${speed.toFixed(2)} m/s while minimised`);

    await app.invoke('plugin:window|show', { label: 'main' });
    await app.invoke('plugin:window|set_focus', { label: 'main' });
    await app.waitFor(async () => (await visibility(app)) === 'visible', 5000, 'the page shown again');
    await click(app, 'joystick-canvas');
    assert.equal(await sim(app, '.isAutoMoving'), false);
    await sleep(500);
    const last = positions(app).at(-1);
    assert.deepEqual(await sim(app, '.map.simulatedMarker'), { lat: last.lat, lng: last.lng });
  });
});
