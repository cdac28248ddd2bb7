import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPositionPush } from '../simulation/positionPush';
import { createSimulationStore } from '../simulation/simulationStore';
import { createMapController } from './mapController';
import { createMapServices } from './mapServices';
import { FakeMap } from './testing/fakeMap';

const flush = async () => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
};

function setup({ token = 'pk.x', fail = false, streetsUrl = '' } = {}) {
  const sim = createSimulationStore({ isDarkTheme: () => false });
  const sent: unknown[] = [];
  const push = createPositionPush({ simulation: sim, connectedDevices: () => [{ udid: 'u1' }], invoke: async (c, a) => void sent.push([c, a]) });
  const services = createMapServices(token, streetsUrl);
  const maps: FakeMap[] = [];
  const log = { error: vi.fn(), warn: vi.fn() };
  const win = new EventTarget() as unknown as Window;
  const container = document.createElement('div');
  const controller = createMapController({
    container,
    sim,
    push,
    services,
    config: { mapboxToken: token, mapboxApiUrl: 'http://fake' },
    createRenderer: async (kind, opts) => {
      if (fail) throw new Error('no WebGL');
      const m = new FakeMap(kind, opts);
      maps.push(m);
      return m;
    },
    language: { current: () => 'ja', onChange: () => () => {} },
    win,
    log,
    now: () => Date.now(),
  });
  const map = () => maps[maps.length - 1];
  const ready = async () => {
    await flush();
    map().fire('load');
  };
  const emit = (name: string, detail?: unknown) => win.dispatchEvent(new CustomEvent(name, { detail }));
  return { sim, push, sent, services, maps, map, ready, log, controller, emit };
}

beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] }));
afterEach(() => vi.useRealTimers());

describe('map creation', () => {
  it('with a token: Mapbox at the store camera; the view is ready on load, labels in the UI language', async () => {
    const t = setup();
    await t.ready();
    expect(t.map().kind).toBe('mapbox');
    expect(t.map().opts).toMatchObject({ styleId: 'streets-v12', center: { lat: 39.9042, lng: 116.4074 }, zoom: 13 });
    expect(t.controller.view.getState().ready).toBe(true);
    expect(t.map().labels).toEqual([['coalesce', ['get', 'name_ja'], ['get', 'name_en'], ['get', 'name']]]);
    expect(t.map().live().map((m) => m.el.className)).toEqual(['simulated-marker']);
  });

  it('without a token: the offline map, opened no closer than the depth its data has', async () => {
    const t = setup({ token: '' });
    await t.ready();
    expect(t.map().kind).toBe('maplibre');
    expect(t.map().opts.zoom).toBe(10);
  });

  it('a refused token swaps in the offline map and marks the services offline; markers come back on its load', async () => {
    const t = setup();
    await t.ready();
    t.map().opts.onTokenRejected!();
    await t.ready();
    expect(t.maps.map((m) => [m.kind, m.removed])).toEqual([
      ['mapbox', true],
      ['maplibre', false],
    ]);
    expect(t.services.getState()).toMatchObject({ offline: true, reason: 'token-rejected', renderer: 'maplibre' });
    expect(t.map().live()).toHaveLength(1);
  });

  it('a map that cannot be created leaves the failure overlay and the diagnostic line', async () => {
    const t = setup({ fail: true });
    await flush();
    expect(t.controller.view.getState().failed).toBe(true);
    expect(t.log.error).toHaveBeenCalledWith('[MapView] Failed to initialize map:', expect.any(Error));
  });
});

describe('street map without a token', () => {
  const STREETS = 'http://fake/openmap/styles/liberty';

  it('opens at the store zoom and shows its sources\' credits once drawn; later errors keep it', async () => {
    const t = setup({ token: '', streetsUrl: STREETS });
    await t.ready();
    expect(t.map().opts).toMatchObject({ streetsUrl: STREETS, zoom: 13 });
    t.map().attributions = ['<a href="x">Service</a>'];
    t.map().fire('idle');
    expect(t.controller.view.getState().credits).toEqual(['<a href="x">Service</a>']);
    t.map().opts.onError!(new Error('tile 404'));
    vi.advanceTimersByTime(60_000);
    expect(t.maps).toHaveLength(1);
    expect(t.services.getState().streets).toBe('on');
  });

  it.each([
    ['an error before it has drawn', (m: FakeMap) => m.opts.onError!(new Error('Failed to fetch'))],
    ['no drawing within the wait', () => vi.advanceTimersByTime(8000)],
  ])('%s: the bundled map takes over, and Retry tries the street map again', async (_, failNow) => {
    const t = setup({ token: '', streetsUrl: STREETS });
    await t.ready();
    failNow(t.map());
    await t.ready();
    expect(t.maps.map((m) => [m.opts.streetsUrl, m.opts.zoom, m.removed])).toEqual([
      [STREETS, 13, true],
      [undefined, 10, false],
    ]);
    expect(t.services.getState().streets).toBe('failed');
    expect(t.log.warn).toHaveBeenCalledWith('[MapView] The street map could not be reached; using the bundled map:', expect.any(Error));
    // The bundled map's own errors and timers change nothing.
    t.map().opts.onError!(new Error('x'));
    vi.advanceTimersByTime(60_000);
    expect(t.maps).toHaveLength(2);

    t.services.getState().useStreets();
    await t.ready();
    expect(t.maps.map((m) => m.opts.streetsUrl)).toEqual([STREETS, undefined, STREETS]);
    expect(t.map().live()).toHaveLength(1);
  });

  it('a slow link that keeps delivering keeps the street map', async () => {
    const t = setup({ token: '', streetsUrl: STREETS });
    await t.ready();
    for (let i = 0; i < 3; i++) {
      vi.advanceTimersByTime(7000);
      t.map().fire('data');
    }
    expect(t.services.getState().streets).toBe('on');
    vi.advanceTimersByTime(8000);
    expect(t.services.getState().streets).toBe('failed');
  });

  it('a refused token goes to the street map; with the address off, to the bundled one', async () => {
    for (const [streetsUrl, expected] of [[STREETS, STREETS], ['', undefined]] as const) {
      const t = setup({ streetsUrl });
      await t.ready();
      t.map().opts.onTokenRejected!();
      await t.ready();
      expect(t.maps.map((m) => [m.kind, m.opts.streetsUrl])).toEqual([
        ['mapbox', undefined],
        ['maplibre', expected],
      ]);
      t.controller.destroy();
    }
  });
});

describe('camera and store', () => {
  it('a store move eases the map and its moveend is not written back; a user move is', async () => {
    const t = setup();
    await t.ready();
    t.sim.getState().setCenter({ lat: 39.92, lng: 116.41 });
    const ease = t.map().moves.at(-1)!;
    expect(ease).toMatchObject({ how: 'ease', center: { lat: 39.92, lng: 116.41 } });
    expect(ease.duration).toBeCloseTo((0.0158 + 0.0026) * 20000, 6);
    t.map().center = { lat: 39.9201, lng: 116.41 };
    t.map().fire('moveend');
    expect(t.sim.getState().map.center).toEqual({ lat: 39.92, lng: 116.41 });

    t.map().center = { lat: 40, lng: 117 };
    t.map().zoom = 12;
    t.map().fire('moveend');
    expect(t.sim.getState().map).toMatchObject({ center: { lat: 40, lng: 117 }, zoom: 12 });
    // The write-back matches the map, so nothing eases.
    expect(t.map().moves).toHaveLength(1);
  });

  it('a store zoom eases in 200 ms and leaves a camera moved by a search alone', async () => {
    const t = setup();
    await t.ready();
    t.map().center = { lat: 48.85, lng: 2.35 };
    t.sim.getState().setZoom(14);
    expect(t.map().moves.at(-1)).toEqual({ how: 'ease', center: undefined, zoom: 14, duration: 200 });
  });

  it('a click counts after 200 ms; a double-click zooms in and sets nothing', async () => {
    const t = setup();
    await t.ready();
    t.map().fire('click', { lat: 1, lng: 2 });
    t.map().fire('click', { lat: 1, lng: 2 });
    t.map().fire('dblclick');
    vi.advanceTimersByTime(500);
    expect(t.sim.getState().teleportTarget).toBeNull();
    expect(t.map().moves.at(-1)).toMatchObject({ how: 'zoom', zoom: 14, duration: 300 });

    t.map().fire('click', { lat: 1, lng: 2 });
    vi.advanceTimersByTime(200);
    expect(t.sim.getState().teleportTarget).toEqual({ lat: 1, lng: 2 });
    expect(t.map().live().some((m) => m.el.classList.contains('teleport-target'))).toBe(true);
    // 100 ms later the card is kept in view: the target 20 px from the top pans the map down.
    vi.advanceTimersByTime(100);
    expect(t.map().moves.at(-1)).toMatchObject({ how: 'pan 0,-370', duration: 300 });
  });

  it('"search-select" flies with the card offset, then sets the target when the flight ends', async () => {
    const t = setup();
    await t.ready();
    t.emit('search-select', { lat: 48.85, lng: 2.35 });
    expect(t.map().moves.at(-1)).toMatchObject({ how: 'fly', center: { lat: 48.85, lng: 2.35 }, duration: 800, offset: [0, 140] });
    expect(t.sim.getState().teleportTarget).toBeNull();
    t.map().fire('moveend');
    expect(t.sim.getState().teleportTarget).toEqual({ lat: 48.85, lng: 2.35 });
    // The flight was this view's own: not written back.
    expect(t.sim.getState().map.center).toEqual({ lat: 39.9042, lng: 116.4074 });
  });

  it('a search pick whose "moveend" never comes still sets the target, and the next pan is written', async () => {
    const t = setup();
    await t.ready();
    t.emit('search-select', { lat: 48.85, lng: 2.35 });
    vi.advanceTimersByTime(1300);
    expect(t.sim.getState().teleportTarget).toEqual({ lat: 48.85, lng: 2.35 });
    t.map().center = { lat: 48.9, lng: 2.4 };
    t.map().fire('moveend');
    expect(t.sim.getState().map.center).toEqual({ lat: 48.9, lng: 2.4 });
  });
});

describe('following a run', () => {
  it('"center-on-marker" follows at zoom 17; "route-move" moves the marker and eases the camera at most every 50 ms', async () => {
    const t = setup();
    await t.ready();
    t.emit('center-on-marker');
    expect(t.sim.getState().map.zoom).toBe(17);
    const before = t.map().moves.length;
    t.emit('route-move', { lat: 39.905, lng: 116.408 });
    vi.advanceTimersByTime(20);
    t.emit('route-move', { lat: 39.906, lng: 116.409 });
    expect(t.map().moves.slice(before).map((m) => [m.how, m.duration, m.linear])).toEqual([['ease', 200, true]]);
    expect(t.map().live()[0].at).toEqual({ lat: 39.906, lng: 116.409 });
    vi.advanceTimersByTime(40);
    t.emit('route-move', { lat: 39.907, lng: 116.41 });
    expect(t.map().moves.length - before).toBe(2);

    // While following, neither the camera nor a store write moves it back.
    t.map().fire('moveend');
    expect(t.sim.getState().map.center).toEqual({ lat: 39.9042, lng: 116.4074 });
    t.sim.getState().setSimulatedMarker({ lat: 39.9, lng: 116.4 });
    expect(t.map().live()[0].at).toEqual({ lat: 39.907, lng: 116.41 });

    t.emit('camera-follow-stop');
    t.emit('route-move', { lat: 39.908, lng: 116.411 });
    expect(t.map().moves.length - before).toBe(2);
  });
});

describe('lines and style changes', () => {
  it('the way-point line appears with two coordinates and comes back after a style load', async () => {
    const t = setup();
    await t.ready();
    t.sim.getState().setMode('multiTeleport');
    t.sim.getState().addRoutePoint({ lat: 39.95, lng: 116.45 });
    expect(t.map().layers.has('mp-line')).toBe(true);
    expect(t.map().live().map((m) => m.el.className)).toEqual(['simulated-marker', 'mp-map-marker mp-map-marker--active']);

    t.sim.getState().setMapStyle('satellite-streets-v12');
    expect(t.map().styles).toEqual(['satellite-streets-v12']);
    t.map().sources.clear();
    t.map().layers.clear();
    t.map().fire('style.load');
    expect(t.map().layers.has('mp-line')).toBe(true);

    t.sim.getState().setMode('teleport');
    expect(t.map().layers.size).toBe(0);
    expect(t.map().live()).toHaveLength(1);
  });

  it('leaving route mode clears the path, and the rest of that change is still drawn', async () => {
    const t = setup();
    await t.ready();
    t.sim.getState().setMode('route');
    t.sim.getState().update({ teleportTarget: { lat: 1, lng: 1 }, routeStartPoint: { lat: 0, lng: 0 }, routeEndPoint: { lat: 1, lng: 1 }, routePath: [{ lat: 0, lng: 0 }, { lat: 1, lng: 1 }] });
    expect(t.map().live().map((m) => m.el.className)).toEqual(['simulated-marker', 'teleport-target', 'route-marker route-marker--start', 'route-marker route-marker--end']);
    t.sim.getState().setMode('teleport');
    expect(t.sim.getState().routePath).toBeNull();
    expect(t.map().live().map((m) => m.el.className)).toEqual(['simulated-marker']);
    expect(t.map().layers.size).toBe(0);
  });

  it('a multi-teleport step glides from the previous point and turns the arrow to the bearing', async () => {
    const t = setup();
    await t.ready();
    t.sim.getState().setMode('multiTeleport');
    t.sim.getState().addRoutePoint({ lat: 39.9042, lng: 117 });
    t.sim.getState().update({ isMultiTeleportNavigating: true, multiTeleportIndex: 0, multiTeleportStartPoint: { lat: 39.9042, lng: 116.4074 }, map: { simulatedMarker: { lat: 39.9042, lng: 117 } } });
    expect(t.sim.getState().joystickHeading).toBeCloseTo(Math.PI / 2, 1);
    expect(t.map().moves.at(-1)).toMatchObject({ how: 'ease', center: { lat: 39.9042, lng: 117 }, duration: 500 });
    expect(t.map().live()[0].at).toEqual({ lat: 39.9042, lng: 116.4074 });
  });
});

it('teardown removes the map and ends its listeners and timers; the app, not the view, runs the position push', async () => {
  const t = setup();
  await t.ready();
  t.sim.getState().setSimulatedMarker({ lat: 1, lng: 2 });
  t.map().fire('click', { lat: 1, lng: 2 });
  t.controller.destroy();
  vi.advanceTimersByTime(1000);
  t.emit('search-select', { lat: 5, lng: 6 });
  t.sim.getState().setCenter({ lat: 3, lng: 4 });
  expect(t.map().removed).toBe(true);
  expect(t.sim.getState().teleportTarget).toBeNull();
  expect(t.map().moves).toEqual([]);
  expect(t.sent).toEqual([]);
});
