// Device faults through scenario files of the simulated library: a device
// unplugged while connected, a slow library, empty texts, and a library that
// refuses to start. The app keeps running and says what happened.
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, describe, it } from 'node:test';
import { startFakeMapbox } from '../../tools/fake-mapbox/server.mjs';
import { launch } from './harness.mjs';
import { click as clickOnPage, el, present, waitShown } from './page.mjs';

const IPHONE = '00008110-00FA17DE7AC40001';
const ODD = '00008110-00FA17DE7AC40002';
const folder = mkdtempSync(join(tmpdir(), 'terravo-faults-'));

function scenario(name, body) {
  const path = join(folder, `${name}.json`);
  writeFileSync(path, typeof body === 'string' ? body : JSON.stringify(body));
  return path;
}

const iphone = (extra = {}) => ({
  udid: IPHONE,
  name: 'Faulty iPhone',
  productType: 'iPhone15,2',
  productVersion: '17.4',
  connectionTypes: ['USB'],
  isPaired: true,
  developerModeEnabled: true,
  connection: { diskImage: 'mounted', stepMs: 100 },
  ...extra,
});

const click = (app, testId, ms = 10000) => clickOnPage(app, testId, ms);
const devices = (app, pick) => app.eval(`return window.__terravoStores.deviceStore.getState()${pick}`);

/** Past the welcome page to the main screen; `map` also waits until the map draws. */
async function toMainScreen(app, { map = false } = {}) {
  await waitShown(app, 'welcome-checkbox', 30000);
  await click(app, 'welcome-checkbox');
  await click(app, 'welcome-start');
  await waitShown(app, 'device-panel', 20000);
  if (map)
    await app.waitFor(() => app.eval(`return !document.querySelector('[data-testid="map-loading"]') && !!document.querySelector('.simulated-marker')`), 60000, 'the map');
}

async function connectThroughWizard(app, udid) {
  // The panel takes clicks once it has sprung into place after the welcome page.
  await app.waitFor(async () => {
    if ((await app.eval(`return document.querySelector('[data-testid="device-panel"]').dataset.expanded`)) === 'true') return true;
    await (await el(app, 'device-panel')).click();
    return false;
  }, 10000, 'the device panel open');
  await click(app, 'device-panel-connect');
  await waitShown(app, `device-row-${udid}`, 15000);
  await click(app, `device-row-${udid}`);
  await waitShown(app, 'result-done', 15000);
  await click(app, 'result-done');
  await app.waitFor(async () => (await devices(app, '.connectedDevices.map((d) => d.udid)')).includes(udid), 5000, 'connected');
}

/** No position reaches the library for `ms` after `act`, and no view has failed. */
async function nothingSentFor(app, ms, act = async () => {}) {
  const sent = () => app.readSimLog().filter((l) => l.call === 'SetLocationAsync').length;
  const before = sent();
  await act();
  await new Promise((r) => setTimeout(r, ms));
  assert.equal(sent(), before, 'nothing sent to a gone device');
  assert.equal(await app.eval('return document.querySelectorAll(".error-boundary, [data-testid=app-error]").length'), 0);
}

/** Asks for the list until the device is back in it, then connects it through the wizard. */
async function connectOnceBack(app, udid, ms) {
  await app.waitFor(async () => {
    await app.invoke('device_list_async');
    return app.eval(`return window.__terravoStores.deviceStore.getState().devices.some((d) => d.udid === '${udid}')`);
  }, ms, 'the device listed again');
  await connectThroughWizard(app, udid);
}

/** Moves the simulated position as a teleport does. */
async function teleportTo(app, lat, lng) {
  await app.eval(`window.__terravoStores.simulationStore.getState().setSimulatedMarker({ lat: ${lat}, lng: ${lng} })`);
}

describe('device faults on the real app', () => {
  let app;
  afterEach(async () => {
    await app?.quit();
    app = null;
  });

  it('a device unplugged while connected leaves the panel, nothing more is sent to it, and it connects again once back', async () => {
    // Unplugged 8 s after connecting, plugged in again 50 s after the library started.
    const file = scenario('unplug', { devices: [iphone({ connection: { diskImage: 'mounted', stepMs: 100, detachAfterConnectMs: 8000 }, timeline: [{ atMs: 50000, action: 'attach' }] })] });
    app = await launch({ env: { TERRAVO_SIM_SCENARIO: file } });
    await toMainScreen(app);
    await connectThroughWizard(app, IPHONE);
    await teleportTo(app, 48.8584, 2.2945);
    await app.waitFor(() => app.readSimLog().some((l) => l.call === 'SetLocationAsync' && l.lat === 48.8584), 5000, 'the first position');

    await app.waitFor(async () => (await devices(app, '.connectedDevices.length')) === 0, 10000, 'the device gone from the store');
    await waitShown(app, 'device-panel-empty');
    await nothingSentFor(app, 500, () => teleportTo(app, 48.86, 2.3));

    // Back: the same wizard connects it again, and positions reach it.
    await connectOnceBack(app, IPHONE, 60000);
    await teleportTo(app, 40.7128, -74.006);
    await app.waitFor(() => app.readSimLog().some((l) => l.call === 'SetLocationAsync' && l.lat === 40.7128 && !l.error), 5000, 'a position after reconnecting');
  });

  it('a device unplugged during a route run: the run stops where it stood, the panels say so, and it starts again once the device is back', async () => {
    // Unplugged 25 s after connecting (time for a loaded machine to start the run), back 100 s after the start.
    const file = scenario('route-unplug', { devices: [iphone({ connection: { diskImage: 'mounted', stepMs: 100, detachAfterConnectMs: 25000 }, timeline: [{ atMs: 100000, action: 'attach' }] })] });
    app = await launch({ env: { TERRAVO_SIM_SCENARIO: file } });
    // The mode switcher takes clicks once the map has loaded.
    await toMainScreen(app, { map: true });
    await connectThroughWizard(app, IPHONE);
    const sent = () => app.readSimLog().filter((l) => l.call === 'SetLocationAsync' && l.udid === IPHONE && !l.error);
    const status = () => app.eval(`return document.querySelector('[data-testid="route-panel"]').dataset.status`);

    await click(app, 'mode-route');
    await waitShown(app, 'route-panel');
    // 1 km north at walking speed: far longer than the device stays.
    const b = { lat: 39.9042 + 1000 / 111320, lng: 116.4074 };
    await app.eval('window.__terravoStores.simulationStore.getState().setTeleportTarget(arguments[0])', b);
    await app.waitFor(async () => (await status()) === 'preview', 5000, 'the route preview');
    await click(app, 'route-primary');
    await app.waitFor(async () => (await status()) === 'running', 5000, 'the run');
    const before = sent().length;
    await app.waitFor(() => sent().length > before + 3, 5000, 'positions of the run');

    await app.waitFor(async () => (await status()) === 'preview', 30000, 'the run stopped');
    await waitShown(app, 'route-device-lost');
    // The device panel (collapsed by the clicks since) counts no device any more.
    assert.equal(await present(app, 'device-panel-count'), false);
    assert.equal(await present(app, `panel-device-${IPHONE}`), false);
    const stood = await app.eval('return window.__terravoStores.simulationStore.getState().map.simulatedMarker');
    assert.ok(stood.lat > 39.9042 && stood.lat < b.lat, JSON.stringify(stood));
    assert.equal(await app.eval('return window.__terravoStores.simulationStore.getState().isRouteSimulating'), false);
    await nothingSentFor(app, 1000);

    await connectOnceBack(app, IPHONE, 110000);
    const again = sent().length;
    await click(app, 'route-primary');
    await app.waitFor(async () => (await status()) === 'running', 5000, 'the run again');
    assert.equal(await app.eval(`return !!document.querySelector('[data-testid="route-device-lost"]')`), false);
    await app.waitFor(() => sent().length > again + 3, 5000, 'positions after reconnecting');
    // It goes on from where it stood, towards the same B.
    const first = sent()[again];
    assert.ok(Math.abs(first.lat - stood.lat) < 1e-4 && first.lat >= stood.lat, `${JSON.stringify(first)} after ${JSON.stringify(stood)}`);
    assert.deepEqual(await app.eval('return window.__terravoStores.simulationStore.getState().routeEndPoint'), b);
  });

  it('a library that takes 5 s to list devices leaves the window answering commands and map clicks meanwhile', async (t) => {
    const mapbox = await startFakeMapbox({ port: 0 });
    t.after(() => mapbox.close());
    const env = { TERRAVO_SIM_SCENARIO: scenario('slow', { listDelayMs: 5000, devices: [iphone()] }) };
    app = await launch({ env: { ...env, TERRAVO_MAPBOX_API_URL: mapbox.url, TERRAVO_MAPBOX_TOKEN: 'pk.e2e-faults' } });
    await toMainScreen(app, { map: true });
    await app.eval(`window.__lists = 0; const g = window.__TERRAVO__; const prev = g.sink;
      g.sink = (b) => { for (const [n, p] of b) if (n === 'mobile_device:event' && p.eventName === 'device:list_updated') window.__lists++; prev && prev(b); };`);
    const asked = Date.now();
    assert.deepEqual(await app.invoke('device_list_async'), { ok: null });
    assert.ok(Date.now() - asked < 1000, 'the async call returns at once');

    const echo = Date.now();
    assert.deepEqual(await app.invoke('test_echo', { ping: 1 }), { ok: { ping: 1 } });
    assert.ok(Date.now() - echo < 1000, 'another command answers meanwhile');
    const before = await app.eval('return window.__terravoStores.simulationStore.getState().teleportTarget');
    await app.driver.actions().move({ origin: await el(app, 'map-view'), x: 80, y: 60 }).click().perform();
    await app.waitFor(async () => {
      const t = await app.eval('return window.__terravoStores.simulationStore.getState().teleportTarget');
      return t && JSON.stringify(t) !== JSON.stringify(before);
    }, 3000, 'the map taking a click');
    assert.equal(await app.eval('return window.__lists'), 0, 'all of that before the list came');
    await app.waitFor(() => app.eval('return window.__lists > 0'), 15000, 'the list, later');
  });

  it('devices with empty texts or texts that are not UTF-8 are listed and connect like any other; a text that is not Unicode gets an answer', async () => {
    const blank = iphone({ name: '', productType: '', productVersion: '' });
    // "Odd", a byte no UTF-8 text has, "Phone"; a model cut inside a character.
    const oddTexts = iphone({ udid: ODD, rawTexts: { name: '4f6464 ff 50686f6e65', productType: '6950686f6e653135 e2 82' } });
    app = await launch({ env: { TERRAVO_SIM_SCENARIO: scenario('empty', { devices: [blank, oddTexts] }) } });
    await toMainScreen(app);
    await connectThroughWizard(app, IPHONE);
    assert.equal(await devices(app, '.connectedDevices[0].name'), '');
    await waitShown(app, `panel-device-${IPHONE}`);
    await connectThroughWizard(app, ODD);
    assert.deepEqual(await devices(app, `.connectedDevices.filter((d) => d.udid === '${ODD}').map((d) => [d.name, d.productType])`), [['Odd\uFFFDPhone', 'iPhone15\uFFFD']]);
    await waitShown(app, `panel-device-${ODD}`);
    assert.match(await app.eval(`return document.querySelector('[data-testid="panel-device-${ODD}"]').textContent`), /Odd\uFFFDPhone/);

    // A lone surrogate cannot become UTF-8: the host answers (an error or null) and goes on.
    const odd = await app.evalAsync(`const done = arguments[arguments.length - 1];
      window.webkit.messageHandlers.terravo.postMessage(JSON.stringify({ cmd: 'device_info_by_udid', args: { udid: '\\uDC80x' } }))
        .then((v) => done({ ok: v }), (e) => done({ err: String(e && e.message || e) }));`);
    assert.ok(odd && ('ok' in odd || 'err' in odd));
    assert.deepEqual(await app.invoke('test_echo', { after: '' }), { ok: { after: '' } });
  });

  it('a library that refuses to start: the app starts anyway and its log says why', async () => {
    app = await launch({ env: { TERRAVO_SIM_SCENARIO: scenario('broken', '{"devices": [{"udid": 5}]}') } });
    await toMainScreen(app);
    await app.waitFor(() => app.hostLog().includes('[Setup] Failed to initialize mobile_device: '), 5000, 'the set-up line');
    assert.match(app.hostLog(), /devices\[0\]\.udid must be a string/);
    assert.deepEqual(await app.invoke('test_echo', { still: 'here' }), { ok: { still: 'here' } });
    const retry = await app.invoke('plugin_initialize');
    assert.match(retry.err, /devices\[0\]\.udid/);
  });
});
