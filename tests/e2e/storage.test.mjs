// Garbage under every key the UI stores, written before a start (truncated
// JSON, wrong JSON types, huge values): the app starts, shows the defaults for
// what it could not use, and keeps the user's data aside instead of overwriting it.
import assert from 'node:assert/strict';
import { after, describe, it } from 'node:test';
import { launch, makeProfile } from './harness.mjs';

const stores = (app, pick) => app.eval(`return window.__terravoStores.${pick}`);
const stored = (app, key) => app.eval('return localStorage.getItem(arguments[0])', key);
const put = (app, values) =>
  app.eval('for (const [k, v] of Object.entries(arguments[0])) v === null ? localStorage.removeItem(k) : localStorage.setItem(k, v)', values);
const welcomeShown = (app) =>
  app.waitFor(() => app.eval(`return !!document.querySelector('[data-testid="welcome-checkbox"]')`), 20000, 'the welcome page');

const GOOD = { type: 'teleport', name: 'Eiffel Tower', point: { lat: 48.8584, lng: 2.2945 }, id: 'good', createdAt: 2 };

describe('corrupted storage on the real app', () => {
  const home = makeProfile();
  let app;
  after(async () => app?.quit());

  const restart = async (values) => {
    app ??= await launch({ home });
    await put(app, values);
    await app.quit();
    app = await launch({ home });
    await welcomeShown(app);
  };

  it('truncated settings, bookmarks of the wrong types and unreadable numbers: defaults, and the user data kept', async () => {
    const settings = '{"theme":"dark","language":"ar","cooldown":{"enabled":fal';
    const bookmarks = JSON.stringify([
      GOOD,
      { type: 'teleport', name: 'beyond the pole', point: { lat: 95, lng: 2 }, id: 'pole', createdAt: 1 },
      { type: 'multiTeleport', name: 3, points: 'none', id: 'multi', createdAt: 'x' },
      { name: 'no type or id' },
      42,
    ]);
    await restart({
      gps_settings: settings,
      'pinshift-bookmarks': bookmarks,
      joystick_speed: '9'.repeat(100000),
      joystick_heading: 'north',
      route_planning: '{"maybe"',
    });

    assert.deepEqual(await stores(app, 'settingsStore.getState().language'), 'en');
    assert.equal(await stores(app, 'settingsStore.getState().theme'), 'system');
    assert.equal(await app.eval('return document.documentElement.dir'), 'ltr');
    assert.equal(await stored(app, 'gps_settings.unreadable'), settings);
    assert.deepEqual(await stores(app, 'simulationStore.getState().speed'), 1.4);
    assert.deepEqual(await stores(app, 'simulationStore.getState().joystickHeading'), 0);

    const list = await stores(app, 'bookmarkStore.getState().bookmarks');
    assert.deepEqual(list.map((b) => b.id), ['good', 'pole', 'multi']);
    assert.equal(list[1].point, undefined, 'a point beyond the pole is never loaded');
    // The next change writes the checked list and keeps the text as it was.
    await app.eval(`window.__terravoStores.bookmarkStore.getState().addBookmark({ type: 'teleport', name: 'new', point: { lat: 1, lng: 2 } })`);
    assert.equal(await stored(app, 'pinshift-bookmarks.unreadable'), bookmarks);
    assert.deepEqual(JSON.parse(await stored(app, 'pinshift-bookmarks')).map((b) => b.name), ['new', 'Eiffel Tower', 'beyond the pole', '']);
  });

  it('settings members of the wrong type take their defaults, the rest stays; a huge unreadable list is kept aside', async () => {
    const huge = 'x'.repeat(1_000_000);
    await restart({
      gps_settings: JSON.stringify({ theme: 5, language: 'de', defaultCenter: { lat: 95, lng: 2 }, defaultZoom: 'far', cooldown: { enabled: 'no', skipWarningMutedUntil: 42 } }),
      'gps_settings.unreadable': null,
      'pinshift-bookmarks': huge,
    });
    const s = await stores(app, 'settingsStore.getState()');
    assert.equal(s.language, 'de');
    assert.equal(s.theme, 'system');
    assert.deepEqual(s.defaultCenter, { lat: 39.9042, lng: 116.4074 });
    assert.equal(s.defaultZoom, 13);
    assert.equal(s.cooldown.enabled, true);
    assert.equal(s.cooldown.skipWarningMutedUntil, 42);
    assert.equal(await stored(app, 'gps_settings.unreadable'), null, 'a readable record is not copied aside');

    assert.deepEqual(await stores(app, 'bookmarkStore.getState().bookmarks'), []);
    await app.eval(`window.__terravoStores.bookmarkStore.getState().addBookmark({ type: 'teleport', name: 'after', point: { lat: 1, lng: 2 } })`);
    assert.equal((await stored(app, 'pinshift-bookmarks.unreadable'))?.length, huge.length);
  });
});
