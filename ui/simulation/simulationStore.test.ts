import { describe, expect, it, vi } from 'vitest';
import { cooldownSeconds } from './cooldown/cooldownSeconds';
import { haversineDistance } from './geo';
import { createSimulationStore, darkThemeInForce, followThemeChanges, HEADING_KEY, SPEED_KEY } from './simulationStore';
import type { LatLng } from './types';

function memoryStorage(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  return {
    data,
    getItem: (k: string) => data.get(k) ?? null,
    setItem: (k: string, v: string) => void data.set(k, String(v)),
  };
}

const p = (lat: number, lng = 0) => ({ lat, lng });

describe('initial state', () => {
  it('starts from the fixed values', () => {
    const s = createSimulationStore({ isDarkTheme: () => false }).getState();
    expect(s).toMatchObject({
      mode: 'teleport',
      map: { center: p(39.9042, 116.4074), zoom: 13, style: 'streets-v12', simulatedMarker: p(39.9042, 116.4074) },
      speed: 1.4, joystickHeading: 0, isAutoMoving: false, teleportTarget: null, routePoints: [],
      multiTeleportIndex: -1, isMultiTeleportNavigating: false, multiTeleportStartPoint: null,
      multipointCollapsed: false, isRouteSimulating: false, routePath: null, routeStartPoint: null,
      routeEndPoint: null, cooldownEndTime: null, cooldownTotalSeconds: 0,
    });
    expect(createSimulationStore({ isDarkTheme: () => true }).getState().map.style).toBe('navigation-night-v1');
  });

  it.each([
    ['missing', undefined, undefined, 1.4, 0],
    ['non-numeric', 'fast', 'north', 1.4, 0],
    ['zero', '0', '0', 1.4, 0],
    ['empty', '', '', 1.4, 0],
    ['stored values, not clamped on read', '55', '-7.5', 55, -7.5],
  ])('reads the joystick values: %s', (_n, speed, heading, expSpeed, expHeading) => {
    const init: Record<string, string> = {};
    if (speed !== undefined) init[SPEED_KEY] = speed;
    if (heading !== undefined) init[HEADING_KEY] = heading;
    const s = createSimulationStore({ storage: memoryStorage(init) }).getState();
    expect([s.speed, s.joystickHeading]).toEqual([expSpeed, expHeading]);
  });

  it.each([
    ['dark attribute', 'dark', false, true],
    ['light attribute beats a dark system', 'light', true, false],
    ['unknown attribute is not dark', 'sepia', true, false],
    ['no attribute follows the system: dark', null, true, true],
    ['no attribute follows the system: light', null, false, false],
  ])('theme rule for the map style: %s', (_n, attr, systemDark, dark) => {
    const doc = document.implementation.createHTMLDocument('t');
    if (attr) doc.documentElement.setAttribute('data-theme', attr);
    Object.defineProperty(doc, 'defaultView', {
      value: { matchMedia: (q: string) => ({ matches: q.includes('dark') && systemDark }) },
    });
    expect(darkThemeInForce(doc)).toBe(dark);
  });
});

describe('actions', () => {
  it.each([
    [0.1, 0.5],
    [55, 40],
    [12.25, 12.25],
  ])('setSpeed(%s) stores and persists %s', (v, stored) => {
    const storage = memoryStorage();
    const store = createSimulationStore({ storage });
    store.getState().setSpeed(v);
    expect(store.getState().speed).toBe(stored);
    expect(storage.data.get(SPEED_KEY)).toBe(String(stored));
  });

  it('a stored speed of "0" gives 1.4 at the next start', () => {
    const storage = memoryStorage({ [SPEED_KEY]: '0' });
    expect(createSimulationStore({ storage }).getState().speed).toBe(1.4);
  });

  it('setJoystickHeading persists the unnormalised heading as round-trip text', () => {
    const storage = memoryStorage();
    const store = createSimulationStore({ storage });
    store.getState().setJoystickHeading(7 * Math.PI + 0.1);
    expect(Number(storage.data.get(HEADING_KEY))).toBe(7 * Math.PI + 0.1);
    expect(createSimulationStore({ storage }).getState().joystickHeading).toBe(7 * Math.PI + 0.1);
  });

  it('a refused write keeps the new value', () => {
    const warn = vi.fn();
    const storage = { getItem: () => null, setItem: () => { throw new DOMException('full', 'QuotaExceededError'); } };
    const store = createSimulationStore({ storage, log: { warn } });
    store.getState().setSpeed(3);
    expect(store.getState().speed).toBe(3);
    expect(warn).toHaveBeenCalledOnce();
  });

  it('setMode resets the teleport and multi-point state in one notification, keeping routes, cooldown and position', () => {
    const store = createSimulationStore();
    store.setState({
      teleportTarget: p(1), routePoints: [p(1), p(2)], multiTeleportIndex: 1, isMultiTeleportNavigating: true,
      multiTeleportStartPoint: p(3), routePath: [p(4)], isRouteSimulating: true, cooldownEndTime: 99, cooldownTotalSeconds: 5,
    });
    const listener = vi.fn();
    store.subscribe(listener);
    store.getState().setMode('route');
    expect(listener).toHaveBeenCalledOnce();
    expect(store.getState()).toMatchObject({
      mode: 'route', teleportTarget: null, routePoints: [], multiTeleportIndex: -1, isMultiTeleportNavigating: false,
      multiTeleportStartPoint: null, routePath: [p(4)], isRouteSimulating: true, cooldownEndTime: 99,
      map: { simulatedMarker: p(39.9042, 116.4074) },
    });
  });

  it('a route path exists only in route mode, whichever write leaves the mode or sets the path', () => {
    const path = [p(1), p(2)];
    const store = createSimulationStore();
    const s = () => store.getState();
    s().setRoutePath(path);
    expect(s().routePath).toBeNull();
    s().setMode('route');
    s().setRoutePath(path);
    s().setMode('route');
    expect(s().routePath).toEqual(path);
    const listener = vi.fn();
    store.subscribe(listener);
    s().setMode('multiRoute');
    expect(listener).toHaveBeenCalledOnce();
    expect(listener.mock.calls[0][0]).toMatchObject({ mode: 'multiRoute', routePath: null });
    s().update({ mode: 'route', routePath: path });
    expect(s().routePath).toEqual(path);
    s().update({ mode: 'teleport' });
    expect(s().routePath).toBeNull();
  });

  it.each([
    ['dark', false, 'navigation-night-v1'],
    ['light', true, 'streets-v12'],
    ['system', true, 'navigation-night-v1'],
    ['system', false, 'streets-v12'],
    ['sepia', true, 'streets-v12'],
  ])('"theme-changed" %s (system dark %s) puts %s in place of satellite', (mode, systemDark, style) => {
    const store = createSimulationStore({ isDarkTheme: () => false });
    store.getState().setMapStyle('satellite-streets-v12');
    const win = Object.assign(new EventTarget(), { matchMedia: () => ({ matches: systemDark }) }) as unknown as Window;
    const stop = followThemeChanges(store, win);
    win.dispatchEvent(new CustomEvent('theme-changed', { detail: { mode } }));
    expect(store.getState().map.style).toBe(style);
    stop();
    store.getState().setMapStyle('satellite-streets-v12');
    win.dispatchEvent(new CustomEvent('theme-changed', { detail: { mode } }));
    expect(store.getState().map.style).toBe('satellite-streets-v12');
  });

  it('map setters replace one member and keep the others', () => {
    const store = createSimulationStore({ isDarkTheme: () => false });
    const s = store.getState();
    s.setZoom(4);
    s.setCenter(p(1, 2));
    s.setMapStyle('satellite-streets-v12');
    s.setSimulatedMarker(p(95, 400));
    expect(store.getState().map).toEqual({ center: p(1, 2), zoom: 4, style: 'satellite-streets-v12', simulatedMarker: p(95, 400) });
  });

  it('addRoutePoint points the index at the new point', () => {
    const store = createSimulationStore();
    store.getState().addRoutePoint(p(1));
    expect(store.getState().multiTeleportIndex).toBe(0);
    store.getState().addRoutePoint(p(2));
    expect(store.getState()).toMatchObject({ routePoints: [p(1), p(2)], multiTeleportIndex: 1 });
  });

  it.each([
    ['current first point with others left', 3, 0, 0, 0],
    ['the only point', 1, 0, 0, -1],
    ['before the current', 3, 2, 0, 1],
    ['the current one', 3, 2, 2, 1],
    ['after the current', 3, 0, 2, 0],
    ['with no current', 3, -1, 1, -1],
  ])('removeRoutePoint: %s', (_n, count, index, remove, expected) => {
    const store = createSimulationStore();
    store.setState({ routePoints: Array.from({ length: count }, (_, i) => p(i)), multiTeleportIndex: index });
    store.getState().removeRoutePoint(remove);
    expect(store.getState().routePoints).toHaveLength(count - 1);
    expect(store.getState().multiTeleportIndex).toBe(expected);
  });

  it('clearRoutePoints ends multi-teleport navigation', () => {
    const store = createSimulationStore();
    store.setState({ routePoints: [p(1)], multiTeleportIndex: 0, isMultiTeleportNavigating: true, multiTeleportStartPoint: p(2) });
    store.getState().clearRoutePoints();
    expect(store.getState()).toMatchObject({ routePoints: [], multiTeleportIndex: -1, isMultiTeleportNavigating: false, multiTeleportStartPoint: null });
  });

  it('update changes several fields, map members included, in one notification', () => {
    const store = createSimulationStore();
    const listener = vi.fn();
    store.subscribe(listener);
    store.getState().update({ isRouteSimulating: true, routeStartPoint: p(1), map: { simulatedMarker: p(1) } });
    expect(listener).toHaveBeenCalledOnce();
    const [next, prev] = listener.mock.calls[0];
    expect(prev.isRouteSimulating).toBe(false);
    expect(next).toMatchObject({ isRouteSimulating: true, routeStartPoint: p(1), map: { zoom: 13, simulatedMarker: p(1) } });
  });

  it('toggles, skips the cooldown', () => {
    const store = createSimulationStore();
    store.setState({ cooldownEndTime: 5, cooldownTotalSeconds: 9 });
    store.getState().toggleMultipointCollapsed();
    store.getState().skipCooldown();
    expect(store.getState()).toMatchObject({ multipointCollapsed: true, cooldownEndTime: null, cooldownTotalSeconds: 0 });
  });
});

describe('startCooldown', () => {
  const NOW = 1_700_000_000_000;
  const setup = (enabled = true) => {
    const store = createSimulationStore({ now: () => NOW, cooldownEnabled: () => enabled });
    const listener = vi.fn();
    store.subscribe(listener);
    return { store, listener };
  };

  it('sets the end and the length in one notification', () => {
    const { store, listener } = setup();
    store.getState().startCooldown(1500);
    expect(store.getState()).toMatchObject({ cooldownEndTime: NOW + 45_000, cooldownTotalSeconds: 45 });
    expect(listener).toHaveBeenCalledOnce();
  });

  it.each([
    ['cooldowns are off', false, 5000],
    ['the jump needs none', true, 0],
  ])('leaves a running cooldown alone when %s', (_n, enabled, meters) => {
    const { store, listener } = setup(enabled);
    store.setState({ cooldownEndTime: NOW + 9000, cooldownTotalSeconds: 9 });
    listener.mockClear();
    store.getState().startCooldown(meters);
    expect(store.getState()).toMatchObject({ cooldownEndTime: NOW + 9000, cooldownTotalSeconds: 9 });
    expect(listener).not.toHaveBeenCalled();
  });

  it('a new jump replaces a running cooldown', () => {
    const { store } = setup();
    store.setState({ cooldownEndTime: NOW + 9000, cooldownTotalSeconds: 9 });
    store.getState().startCooldown(1_400_000);
    expect(store.getState()).toMatchObject({ cooldownEndTime: NOW + 74_700_000, cooldownTotalSeconds: 74700 });
  });
});

describe('multi-teleport navigation', () => {
  const S = { lat: 39.9, lng: 116.4 };
  const W1 = { lat: 39.9, lng: 116.44 };
  const W2 = { lat: 39.99, lng: 116.44 };
  const wait = (a: LatLng, b: LatLng) => cooldownSeconds(haversineDistance(a, b));

  /** Every notification and every send, in order. */
  function setup(marker: LatLng | null = S) {
    const events: unknown[][] = [];
    let clock = 0;
    // The clock moves, so equal waits in turn still end at different times.
    const store = createSimulationStore({ now: () => (clock += 1000), sendLocation: (q) => events.push(['send', q]) });
    store.getState().setMode('multiTeleport');
    store.getState().setSimulatedMarker(marker);
    store.getState().addRoutePoint(W1);
    store.getState().addRoutePoint(W2);
    store.subscribe((s, prev) =>
      events.push(
        s.cooldownEndTime !== prev.cooldownEndTime
          ? ['cooldown', s.cooldownTotalSeconds]
          : ['jump', s.multiTeleportIndex, s.map.simulatedMarker],
      ),
    );
    const step = (action: 'startMultiTeleportNav' | 'goNextPoint' | 'goPrevPoint') => {
      events.length = 0;
      store.getState()[action]();
      return [...events];
    };
    return { store, step };
  }

  it('jumps S → W1 → W2 → W1 → S: the position first, then "location_set", then the cooldown from where it stood', () => {
    const { store, step } = setup();
    expect(step('startMultiTeleportNav')).toEqual([['jump', 0, W1], ['send', W1], ['cooldown', wait(S, W1)]]);
    expect(store.getState()).toMatchObject({ isMultiTeleportNavigating: true, multiTeleportStartPoint: S });
    expect(step('goNextPoint')).toEqual([['jump', 1, W2], ['send', W2], ['cooldown', wait(W1, W2)]]);
    expect(step('goPrevPoint')).toEqual([['jump', 0, W1], ['send', W1], ['cooldown', wait(W2, W1)]]);
    expect(step('goPrevPoint')).toEqual([['jump', -1, S], ['send', S], ['cooldown', wait(W1, S)]]);
    expect(store.getState()).toMatchObject({ multiTeleportIndex: -1, map: { simulatedMarker: S }, isMultiTeleportNavigating: true });
    // From the start point, Next goes to the first waypoint again.
    expect(step('goNextPoint')).toEqual([['jump', 0, W1], ['send', W1], ['cooldown', wait(S, W1)]]);
  });

  it('does nothing past either end, outside navigation, or with no waypoints', () => {
    const { store, step } = setup();
    expect(step('goNextPoint')).toEqual([]);
    expect(step('goPrevPoint')).toEqual([]);
    step('startMultiTeleportNav');
    step('goNextPoint');
    expect(step('goNextPoint')).toEqual([]);
    step('goPrevPoint');
    step('goPrevPoint');
    expect(step('goPrevPoint')).toEqual([]);
    store.getState().clearRoutePoints();
    expect(step('startMultiTeleportNav')).toEqual([]);
  });

  it('without a simulated position: no start point, no first cooldown, and Previous stops at the first waypoint', () => {
    const { store, step } = setup(null);
    expect(step('startMultiTeleportNav')).toEqual([['jump', 0, W1], ['send', W1]]);
    expect(store.getState().multiTeleportStartPoint).toBeNull();
    store.setState({ map: { ...store.getState().map, simulatedMarker: null } });
    // With the marker gone the jump is measured from the current waypoint.
    expect(step('goNextPoint')).toEqual([['jump', 1, W2], ['send', W2], ['cooldown', wait(W1, W2)]]);
    step('goPrevPoint');
    expect(step('goPrevPoint')).toEqual([]);
    expect(store.getState().multiTeleportIndex).toBe(0);
  });

  it('a failing send still leaves the jump and its cooldown', () => {
    const store = createSimulationStore({ now: () => 0, sendLocation: () => { throw new Error('no device'); } });
    store.getState().setSimulatedMarker(S);
    store.getState().addRoutePoint(W1);
    store.getState().startMultiTeleportNav();
    expect(store.getState()).toMatchObject({ multiTeleportIndex: 0, map: { simulatedMarker: W1 }, cooldownTotalSeconds: wait(S, W1) });
  });
});
