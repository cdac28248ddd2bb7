// The map inside the real app's web view: drawn from the local fake of the
// map services, clicks and search picks, and the position push reaching the
// simulated device.
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';
import { By } from 'selenium-webdriver';
import { startFakeMapbox } from '../../tools/fake-mapbox/server.mjs';
import { launch, sleep } from './harness.mjs';

const IPHONE = '00008110-001A2B3C4D5E6F70';
const shots = 'build/screenshots';
const WELCOME_DWELL_MS = 3000;

const el = (app, testId) => app.driver.findElement(By.css(`[data-testid="${testId}"]`));
const click = async (app, testId) => (await el(app, testId)).click();
const present = (app, testId) => app.eval(`return !!document.querySelector('[data-testid="${testId}"]')`);
const waitShown = (app, testId, ms = 10000) => app.waitFor(() => present(app, testId), ms, testId);
const sim = (app, pick) => app.eval(`return window.__terravoStores.simulationStore.getState()${pick}`);

async function startMap(app) {
  await waitShown(app, 'welcome-checkbox');
  await click(app, 'welcome-checkbox');
  await click(app, 'welcome-start');
  await app.waitFor(() => app.eval(`return !document.querySelector('[data-testid="map-loading"]') && !!document.querySelector('.simulated-marker')`), 60000, 'the map');
}

describe('map in the real app, Mapbox path against the fake services', () => {
  let app;
  let mapbox;
  before(async () => {
    mapbox = await startFakeMapbox({ port: 0 });
    app = await launch({ env: { TERRAVO_MAPBOX_API_URL: mapbox.url, TERRAVO_MAPBOX_TOKEN: 'pk.e2e-map' } });
    await startMap(app);
  });
  after(async () => {
    await app?.quit();
    await mapbox?.close();
  });

  it('renders the style from the fake service', async () => {
    assert.equal(await app.eval(`return document.querySelectorAll('.mapboxgl-map canvas').length`), 1);
    const style = mapbox.requests().find((r) => r.path === '/styles/v1/mapbox/streets-v12');
    assert.equal(style?.query.access_token, 'pk.e2e-map');
    // Something other than the background was drawn: the canvas holds more than one colour.
    // Read the canvas as the map turns idle: the drawing buffer is only sure to
    // hold the frame inside the frame that drew it, not after the compositor took it.
    const countColours = () => app.evalAsync(`const done = arguments[0];
      const c = document.querySelector('.mapboxgl-canvas');
      const map = window.__terravoMap.renderer();
      const count = () => {
        const g = document.createElement('canvas'); g.width = 64; g.height = 64;
        const x = g.getContext('2d'); x.drawImage(c, 0, 0, 64, 64);
        const d = x.getImageData(0, 0, 64, 64).data; const seen = new Set();
        for (let i = 0; i < d.length; i += 4) seen.add(d[i] + ',' + d[i + 1] + ',' + d[i + 2]);
        return seen.size;
      };
      if (!window.__colourProbe) {
        window.__colourProbe = { waiting: null };
        map.onIdle(() => { const w = window.__colourProbe.waiting; window.__colourProbe.waiting = null; if (w) w(count()); });
      }
      window.__colourProbe.waiting = done;
      window.__colourProbeStep = -(window.__colourProbeStep || 1);
      map.panBy(window.__colourProbeStep, 0, 0);`);
    // Software rendering on a busy machine can take a few frames to draw the tiles.
    let colours = await countColours();
    for (let i = 0; i < 40 && colours <= 3; i++) {
      await new Promise((r) => setTimeout(r, 250));
      colours = await countColours();
    }
    assert.ok(colours > 3, `only ${colours} colours on the canvas`);
    await app.screenshot(`${shots}/e2e-map.png`);
  });

  it('a click sets the teleport target marker there', async () => {
    const map = await el(app, 'map-view');
    await app.driver.actions().move({ origin: map, x: 150, y: 150 }).click().perform();
    const target = await app.waitFor(() => sim(app, '.teleportTarget'), 5000, 'a teleport target');
    await waitShown(app, 'teleport-target');
    const placed = await app.eval(`const t = arguments[0]; const m = window.__terravoMap.renderer();
      const p = m.project(t); const s = m.size(); return [Math.round(p.x - s.width / 2), Math.round(p.y - s.height / 2)];`, target);
    assert.deepEqual(placed, [150, 150]);
  });

  it('a search pick flies there and becomes the target', async () => {
    const input = await el(app, 'place-search-input');
    await input.clear();
    await input.sendKeys('Tokyo');
    await waitShown(app, 'place-search-item');
    await click(app, 'place-search-item');
    const target = await app.waitFor(async () => {
      const t = await sim(app, '.teleportTarget');
      return t && t.lng > 139 ? t : null;
    }, 5000, 'Tokyo as the target');
    // Software rendering can be slow to run the flight's frames.
    await app.waitFor(async () => {
      const centre = await app.eval('return window.__terravoMap.renderer().getCenter()');
      return Math.abs(centre.lng - target.lng) < 0.01;
    }, 10000, 'the camera over Tokyo');
    await sleep(300);
    await app.screenshot(`${shots}/e2e-map-search.png`);
  });

  it('the position push sends one SetLocationAsync per connected device soon after a store change', async () => {
    const devices = 'window.__terravoStores.deviceStore.getState()';
    await app.eval(`${devices}.refreshDeviceList()`);
    await app.waitFor(() => app.eval(`return ${devices}.devices.some((d) => d.udid === '${IPHONE}' && d.connectionType === 'USB')`), 5000, 'the iPhone listed');
    await app.eval(`const s = ${devices}; s.selectConnectionType(s.devices.find((d) => d.udid === '${IPHONE}' && d.connectionType === 'USB'))`);
    await app.waitFor(() => app.eval(`return ${devices}.connectedDevices.length === 1`), 15000, 'the iPhone connected');
    assert.deepEqual(await app.eval('return window.__terravoStores.deviceStore.getState().connectedDevices.map((d) => d.udid)'), [IPHONE]);

    // The sim log's clock is the library's; tie it to the page's with a command the host runs at once.
    await sleep(300);
    const marks = await app.evalAsync(`const done = arguments[0];
      const post = (cmd, args) => window.webkit.messageHandlers.terravo.postMessage(JSON.stringify({ cmd, args }));
      const t0 = performance.now();
      post('location_set_async', { udid: '${IPHONE}', latitude: -1, longitude: -1 }).then(() => {
        setTimeout(() => {
          const t1 = performance.now();
          window.__terravoStores.simulationStore.getState().setSimulatedMarker({ lat: 35.6, lng: 139.7 });
          done([t0, t1]);
        }, 200);
      });`);
    const lines = await app.waitFor(() => {
      const log = app.readSimLog();
      const ref = log.find((l) => l.call === 'SetLocationAsync' && l.lat === -1);
      const sent = log.filter((l) => l.call === 'SetLocationAsync' && l.lat === 35.6 && l.lng === 139.7);
      return ref && sent.length ? { ref, sent } : null;
    }, 3000, 'the pushed position');
    await sleep(300);
    assert.equal(app.readSimLog().filter((l) => l.call === 'SetLocationAsync' && l.lat === 35.6).length, 1);
    assert.equal(lines.sent[0].udid, IPHONE);
    const latency = lines.sent[0].t - lines.ref.t - (marks[1] - marks[0]);
    console.log(`store change → SetLocationAsync: ${latency.toFixed(1)} ms`);
    assert.ok(latency < 130, `${latency} ms`);
  });
});

/**
 * "Get Started", then a real click on the map `CLICK_AFTER_MS` later, as someone
 * who already knows where to go. Returns when the page saw the click (pointer
 * events wait for the main screen's first frame) and when the target was set.
 */
async function startAndClick(app) {
  await waitShown(app, 'welcome-checkbox');
  await click(app, 'welcome-checkbox');
  // About as long as someone takes to read the page and tick the box.
  await sleep(WELCOME_DWELL_MS);
  const t0 = await app.eval(`const t = window.__startClick = { t0: performance.timeOrigin + performance.now() };
    document.addEventListener('pointerdown', () => (t.down ??= performance.timeOrigin + performance.now()), true);
    window.__terravoStores.simulationStore.subscribe((s) => s.teleportTarget && (t.target ??= performance.timeOrigin + performance.now()));
    setTimeout(() => document.querySelector('[data-testid="welcome-start"]').click());
    return t.t0;`);
  const sent = Date.now();
  // Never onto the welcome page, whose links would open the browser.
  await app.waitFor(() => app.eval(`return document.querySelector('[data-testid="app-frame"]').dataset.started === 'true'`), 10000, 'the main screen');
  await sleep(Math.max(0, CLICK_AFTER_MS - (Date.now() - sent)));
  await app.driver.actions().move({ origin: 'viewport', x: 500, y: 420 }).click().perform();
  const t = await app.waitFor(() => app.eval('return window.__startClick.target && window.__startClick'), 60000, 'a teleport target');
  return { answeredMs: t.down - t0, targetMs: t.target - t0 };
}

const CLICK_AFTER_MS = 300;
const report = (which, { answeredMs, targetMs }) =>
  console.log(`offline map, ${which}: a click ${CLICK_AFTER_MS} ms after "Get Started" is answered at ${answeredMs.toFixed(0)} ms, the target set at ${targetMs.toFixed(0)} ms (after the double-click wait)`);

function hasGpuRenderNode() {
  try {
    return readdirSync('/dev/dri').some((n) => n.startsWith('renderD'));
  } catch {
    return false;
  }
}

describe('map in the real app without a token', () => {
  let app;
  after(async () => app?.quit());

  it('shows the offline map, and a click at once sets the target, on a first and on a later start', async () => {
    app = await launch({ env: { TERRAVO_MAPBOX_TOKEN: '' } });
    report('first start', await startAndClick(app));
    assert.equal(await app.eval(`return document.querySelectorAll('.maplibregl-map').length`), 1);
    // Without a GPU the page is told so and draws no backdrop blur.
    const software = !hasGpuRenderNode();
    assert.equal(await app.eval('return document.documentElement.dataset.graphics'), software ? 'software' : 'gpu');
    const blur = await app.eval(`return getComputedStyle(document.querySelector('.floating-panel')).backdropFilter`);
    assert.equal(blur === 'none', software, blur);
    // A later start finds the shaders its first one compiled (the system's GL cache, in the profile).
    const { home } = app;
    await app.quit();
    app = await launch({ home, env: { TERRAVO_MAPBOX_TOKEN: '' } });
    report('later start', await startAndClick(app));
    await app.waitFor(() => app.eval(`return !document.querySelector('[data-testid="map-loading"]') && !!document.querySelector('.simulated-marker')`), 60000, 'the map');
    await sleep(500);
    await app.screenshot(`${shots}/e2e-map-offline.png`);
  });

  it('searching "Paris" offline flies there, with no request outside the app', async () => {
    const input = await el(app, 'place-search-input');
    await input.sendKeys('Paris');
    await waitShown(app, 'place-search-item');
    await click(app, 'place-search-item');
    const target = await app.waitFor(async () => {
      const t = await sim(app, '.teleportTarget');
      return t && Math.abs(t.lat - 48.857) < 0.05 && Math.abs(t.lng - 2.352) < 0.05 ? t : null;
    }, 5000, 'Paris as the target');
    await app.waitFor(async () => {
      const centre = await app.eval('return window.__terravoMap.renderer().getCenter()');
      return Math.abs(centre.lng - target.lng) < 0.01;
    }, 10000, 'the camera over Paris');
    await app.waitFor(() => app.eval(`return /Paris, Île-de-France, France/.test(document.querySelector('[data-testid="teleport-address"]')?.textContent)`), 5000, 'the address');
    // Labels are drawn in the page, slowly with software rendering.
    await sleep(3000);
    await app.screenshot(`${shots}/e2e-map-offline-paris.png`);
    // Everything the page loaded came from the app itself.
    const foreign = await app.eval(`return performance.getEntriesByType('resource').map((e) => e.name).filter((u) => !/^(terravo|blob|data):/.test(u))`);
    assert.deepEqual(foreign, []);
  });
});

describe('map in the real app with a token the service refuses', () => {
  let app;
  let mapbox;
  after(async () => {
    await app?.quit();
    await mapbox?.close();
  });

  it('falls back to the offline map and says why', async () => {
    mapbox = await startFakeMapbox({ port: 0, rejectTokens: ['pk.revoked'] });
    app = await launch({ env: { TERRAVO_MAPBOX_API_URL: mapbox.url, TERRAVO_MAPBOX_TOKEN: 'pk.revoked' } });
    await startMap(app);
    await app.waitFor(() => app.eval(`return document.querySelectorAll('.maplibregl-map').length === 1 && !document.querySelector('.mapboxgl-map')`), 20000, 'the offline map');
    assert.ok(mapbox.requests().some((r) => r.query.access_token === 'pk.revoked'));
    await click(app, 'offline-badge-button');
    assert.match(await app.eval(`return document.querySelector('[data-testid="offline-help"]').textContent`), /Mapbox did not accept the access token/);
  });
});
