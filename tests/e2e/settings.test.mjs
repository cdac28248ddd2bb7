// The settings panel on the real app: chosen through the title bar menu, kept
// across a restart of the same profile, and gone again after "Reset" → "Confirm".
import assert from 'node:assert/strict';
import { after, describe, it } from 'node:test';
import { Key } from 'selenium-webdriver';
import { launch, makeProfile } from './harness.mjs';
import { click, el, present, sim, text, waitShown } from './page.mjs';

const PARIS = { lat: 48.8584, lng: 2.2945 };
const BEIJING = { lat: 39.9042, lng: 116.4074 };

const root = (app) => app.eval(`return [document.documentElement.getAttribute('data-theme'), document.documentElement.lang, document.documentElement.dir]`);
const settings = (app) => app.eval('return window.__terravoStores.settingsStore.getState()');
const shownZoom = (app) => app.eval('return window.__terravoMap.renderer().getZoom()');

async function toMainScreen(app) {
  await waitShown(app, 'welcome-checkbox', 30000);
  await click(app, 'welcome-checkbox');
  await click(app, 'welcome-start');
  await app.waitFor(() => app.eval(`return !document.querySelector('[data-testid="map-loading"]') && !!document.querySelector('.simulated-marker')`), 90000, 'the map');
}

async function openFromMenu(app) {
  await click(app, 'titlebar-menu-btn');
  await click(app, 'menu-settings');
  await waitShown(app, 'settings-panel');
}

describe('settings across restarts on the real app', () => {
  const home = makeProfile();
  let app;
  after(async () => app?.quit());

  const restart = async () => {
    await app.quit();
    app = await launch({ home });
    await toMainScreen(app);
  };

  it('Dark, Deutsch, a default zoom and location chosen in the panel hold after a restart', async () => {
    app = await launch({ home });
    await toMainScreen(app);
    await openFromMenu(app);
    await click(app, 'settings-theme-dark');
    await click(app, 'settings-language-button');
    await click(app, 'settings-language-option-de');
    await app.waitFor(async () => (await root(app))[1] === 'de', 5000, 'German');

    const zoom = await el(app, 'settings-default-zoom');
    for (let i = 0; i < 3; i++) await zoom.sendKeys(Key.ARROW_RIGHT);
    await app.waitFor(async () => (await text(app, 'settings-default-zoom-value')) === '16', 5000, 'zoom 16');

    // The pin takes the simulated position, wherever the last jump went.
    await app.eval(`window.__terravoStores.simulationStore.getState().setSimulatedMarker(arguments[0])`, PARIS);
    await click(app, 'settings-pick-location');
    await app.waitFor(async () => (await text(app, 'settings-default-location')) === '48.858400, 2.294500', 5000, 'the pinned location');
    await click(app, 'settings-close');

    await restart();
    assert.deepEqual(await root(app), ['dark', 'de', 'ltr']);
    const s = await settings(app);
    assert.deepEqual([s.theme, s.language, s.defaultZoom, s.defaultCenter], ['dark', 'de', 16, PARIS]);
    // Without a token or street map the bundled map opens no deeper than its data (zoom 10): asked of the map itself.
    await app.waitFor(async () => (await shownZoom(app)) === 10, 15000, 'the map at zoom 10');
    const map = await sim(app, '.map');
    assert.deepEqual(map.simulatedMarker, PARIS);
    assert.ok(Math.abs(map.center.lat - PARIS.lat) < 1e-6 && Math.abs(map.center.lng - PARIS.lng) < 1e-6, JSON.stringify(map.center));

    // The panel shows them too, in German.
    await app.driver.actions().keyDown(Key.CONTROL).sendKeys(',').keyUp(Key.CONTROL).perform();
    await waitShown(app, 'settings-panel');
    assert.equal(await text(app, 'settings-default-zoom-value'), '16');
    assert.equal(await text(app, 'settings-default-location'), '48.858400, 2.294500');
    assert.equal(await app.eval(`return document.querySelector('[data-testid="settings-theme-dark"]').getAttribute('aria-pressed')`), 'true');
    assert.match(await text(app, 'settings-tab-general'), /Allgemein/);
  });

  it('"Reset" → "Confirm" returns every one of them to the default, also after the next restart', async () => {
    // At the foot of the panel's scrolling area.
    await app.eval(`document.querySelector('[data-testid="settings-reset"]').scrollIntoView({ block: 'center' })`);
    await click(app, 'settings-reset');
    await click(app, 'settings-reset-confirm');
    await waitShown(app, 'settings-reset');
    assert.equal(await present(app, 'settings-reset-confirm'), false);
    await app.waitFor(async () => (await root(app))[1] === 'en', 5000, 'English');
    assert.equal(await app.eval(`return document.querySelector('[data-testid="settings-theme-system"]').getAttribute('aria-pressed')`), 'true');
    assert.match(await text(app, 'settings-language-button'), /English/);
    assert.equal(await app.eval(`return localStorage.getItem('gps_settings')`), null);

    await restart();
    assert.deepEqual(await root(app), [null, 'en', 'ltr']);
    const s = await settings(app);
    assert.deepEqual([s.theme, s.language, s.defaultZoom, s.defaultCenter], ['system', 'en', 13, BEIJING]);
    await app.waitFor(async () => (await shownZoom(app)) === 10, 15000, 'the map at zoom 10');
    const map = await sim(app, '.map');
    assert.deepEqual(map.simulatedMarker, BEIJING);
  });
});
