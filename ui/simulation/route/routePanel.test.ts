import { describe, expect, it, vi } from 'vitest';
import { loadBookmark } from '../../map/bookmarks/loadBookmark';
import { createActiveRuns } from '../runStop';
import { createSimulationStore } from '../simulationStore';
import type { LatLng } from '../types';
import { createRoutePanel, exportTrack, primaryButton, routeFigures, type RoutePanelDeps } from './routePanel';
import { readRoutePrefs } from './routePrefs';
import { fakeTicker, north } from './testClock';

const A: LatLng = { lat: 39.9, lng: 116.4 };
const B = north(A, 1000);
const ROAD = [north(A, 10), { lat: north(A, 10).lat, lng: 116.401 }, { lat: north(A, 990).lat, lng: 116.401 }, north(A, 990)];

function memoryStorage(init: Record<string, string> = {}) {
  const data = new Map(Object.entries(init));
  return { getItem: (k: string) => data.get(k) ?? null, setItem: (k: string, v: string) => void data.set(k, v), data };
}

function setup(opts: { storage?: Record<string, string>; road?: () => Promise<LatLng[]>; canPlan?: boolean; confirm?: boolean } = {}) {
  const goneListeners = new Set<() => void>();
  const sim = createSimulationStore({ isDarkTheme: () => false });
  sim.getState().setMode('route');
  sim.getState().setSimulatedMarker(A);
  const clock = fakeTicker();
  const storage = memoryStorage(opts.storage ?? { route_speed: '10' });
  const events: { name: string; detail?: LatLng }[] = [];
  const fetchRoadRoute = vi.fn(opts.road ?? (() => Promise.resolve(ROAD)));
  const confirm = vi.fn(() => Promise.resolve(opts.confirm ?? true));
  const exported: LatLng[][] = [];
  const added: unknown[] = [];
  const activeRuns = createActiveRuns();
  const deps: RoutePanelDeps = {
    sim,
    storage,
    ticker: clock.ticker,
    now: clock.now,
    random: () => 0.5,
    fetchRoadRoute,
    canPlanRoads: () => opts.canPlan ?? true,
    confirm,
    stopMessage: () => 'Stop the current simulation?',
    notify: (name, detail) => events.push({ name, detail }),
    bookmarks: {
      addRoute: (input) => (added.push(input), 'r1'),
      togglePoint: (held, _p, name) => (held ? null : `t-${name}`),
      has: () => true,
    },
    exportGpx: (points) => exported.push(points),
    activeRuns,
    devicesGone: (l) => (goneListeners.add(l), () => void goneListeners.delete(l)),
    log: { log: () => {}, warn: () => {} },
  };
  const panel = createRoutePanel(deps);
  const names = () => events.map((e) => e.name).filter((n) => n !== 'route-move');
  const flush = () => new Promise((r) => setTimeout(r, 0));
  const devicesGone = () => goneListeners.forEach((l) => l());
  return { sim, clock, storage, panel, events, names, fetchRoadRoute, confirm, exported, added, activeRuns, flush, devicesGone, goneListeners, s: () => panel.getState() };
}

describe('route panel', () => {
  it('a map pick sets A at the simulated position and B at the point, then clears the target', () => {
    const { sim, s } = setup();
    expect(s().status).toBe('idle');
    sim.getState().setTeleportTarget(B);
    expect(s()).toMatchObject({ status: 'preview', start: A, end: B });
    expect(sim.getState()).toMatchObject({ routeStartPoint: A, routeEndPoint: B, routePath: null, teleportTarget: null });
  });

  it('a planned run follows the road to B, then completes with the marker exactly at B', async () => {
    const { sim, clock, s, names, fetchRoadRoute, flush } = setup();
    sim.getState().setTeleportTarget(B);
    const started = s().startMove();
    expect(s().status).toBe('planning');
    expect(sim.getState().isRouteSimulating).toBe(false);
    await started;
    expect(fetchRoadRoute).toHaveBeenCalledWith(A, B);
    expect(s().status).toBe('running');
    expect(sim.getState()).toMatchObject({ isRouteSimulating: true, routePath: ROAD });
    expect(s().plannedLength).toBeGreaterThan(1000);
    clock.frames(30);
    // On the road's east stretch, not the straight line.
    expect(sim.getState().map.simulatedMarker!.lng).toBeCloseTo(116.401, 6);
    expect(s().lap).toBe(1);
    clock.frames(200, () => s().status === 'completed');
    await flush();
    expect(s()).toMatchObject({ status: 'completed', progress: 1 });
    expect(sim.getState().map.simulatedMarker).toEqual(B);
    expect(sim.getState().isRouteSimulating).toBe(false);
    expect(names()).toEqual(['center-on-marker', 'camera-follow-stop']);
  });

  it.each([
    ['the plan fails', { road: () => Promise.reject(new Error('Network error: down')) }, null, 1],
    ['planning is off', { storage: { route_speed: '10', route_planning: 'false' } }, [A, B], 0],
    ['there is no token', { canPlan: false }, [A, B], 0],
  ])('straight from A to B when %s', async (_name, opts, routePath, asked) => {
    const { sim, clock, s, fetchRoadRoute } = setup(opts);
    sim.getState().setTeleportTarget(B);
    await s().startMove();
    expect(fetchRoadRoute).toHaveBeenCalledTimes(asked);
    expect(s().status).toBe('running');
    expect(sim.getState().routePath).toEqual(routePath);
    clock.frames(50);
    const p = sim.getState().map.simulatedMarker!;
    expect(p.lng).toBe(A.lng);
    expect(s().plannedLength).toBeCloseTo(1000, 6);
  });

  it('A = B completes at once without moving, and lets the camera go', async () => {
    const { sim, clock, s, names } = setup({ storage: { route_planning: 'false' } });
    sim.getState().setTeleportTarget({ ...A });
    await s().startMove();
    expect(s().status).toBe('completed');
    expect(sim.getState().isRouteSimulating).toBe(false);
    expect(clock.hasFrame()).toBe(false);
    expect(names()).toEqual(['center-on-marker', 'camera-follow-stop']);
  });

  it('pause and resume; Stop asks first and, confirmed, ends where the run stood', async () => {
    const { sim, clock, s, confirm, events } = setup({ storage: { route_speed: '10', route_planning: 'false' } });
    sim.getState().setTeleportTarget(B);
    await s().startMove();
    clock.frames(10.05);
    s().pause();
    expect(s().status).toBe('paused');
    // Devices stand where the marker stopped.
    expect(sim.getState().map.simulatedMarker).toEqual(events.filter((e) => e.name === 'route-move').at(-1)!.detail);
    expect(primaryButton('paused')).toEqual({ label: 'route.resumeBtn', enabled: true });
    // The slider may move while paused.
    s().setSpeed(20);
    expect(s().speed).toBe(20);
    s().resume();
    clock.frames(5);
    const stood = sim.getState().map.simulatedMarker!;

    confirm.mockResolvedValueOnce(false);
    await s().requestStop();
    expect(s().status).toBe('running');

    clock.frame();
    await s().requestStop();
    expect(confirm).toHaveBeenCalledTimes(2);
    expect(s()).toMatchObject({ status: 'idle', end: null, plannedLength: null, progress: 0, lap: 0 });
    const at = sim.getState().map.simulatedMarker!;
    expect(at.lat).toBeGreaterThan(stood.lat);
    expect(s().start).toEqual(at);
    expect(sim.getState()).toMatchObject({ isRouteSimulating: false, routeStartPoint: null, routeEndPoint: null, routePath: null });
    expect(clock.hasFrame() || clock.hasTimer()).toBe(false);
  });

  it.each(['running', 'paused', 'planning'] as const)('the last device going while %s ends the run where it stood, keeps B, and Start goes on from there', async (when) => {
    let answer: (road: LatLng[]) => void = () => {};
    const road = () => new Promise<LatLng[]>((r) => (answer = r));
    const { sim, clock, s, names, confirm, devicesGone, flush } = setup({ road, storage: { route_speed: '10', route_planning: when === 'planning' ? 'true' : 'false' } });
    sim.getState().setTeleportTarget(B);
    const started = s().startMove();
    if (when !== 'planning') {
      await started;
      clock.frames(10);
      if (when === 'paused') s().pause();
    }
    const stood = sim.getState().map.simulatedMarker!;
    devicesGone();
    answer(ROAD);
    await flush();
    expect(s()).toMatchObject({ status: 'preview', start: stood, end: B, deviceLost: true, progress: 0 });
    expect(sim.getState()).toMatchObject({ isRouteSimulating: false, routeStartPoint: stood, routeEndPoint: B });
    expect(confirm).not.toHaveBeenCalled();
    expect(clock.hasFrame()).toBe(false);
    expect(names().at(-1)).toBe('camera-follow-stop');

    const again = s().startMove();
    expect(s()).toMatchObject({ status: when === 'planning' ? 'planning' : 'running', deviceLost: false });
    answer(ROAD);
    await again;
    expect(s().status).toBe('running');
  });

  it('a device going while no run exists changes nothing; the panel stops listening once disposed', () => {
    const { sim, s, devicesGone, goneListeners } = setup();
    sim.getState().setTeleportTarget(B);
    devicesGone();
    expect(s()).toMatchObject({ status: 'preview', deviceLost: false });
    s().dispose();
    expect(goneListeners.size).toBe(0);
  });

  it('the speed slider is locked while running, the loop settings and switches while a run exists', async () => {
    const { sim, s, storage } = setup({ storage: { route_speed: '10', route_planning: 'false' } });
    sim.getState().setTeleportTarget(B);
    await s().startMove();
    s().setSpeed(30);
    s().setLoopCount(5);
    s().setRealistic(true);
    s().pause();
    s().setLoopMode('circular');
    s().setPlanning(true);
    expect(s()).toMatchObject({ speed: 10, loopCount: 1, loopMode: 'roundTrip', realistic: false, planning: false });
    expect(storage.data.get('route_loop_count')).toBeUndefined();
  });

  it('a new pick or Clear while planning drops that start', async () => {
    let answer: (p: LatLng[]) => void = () => {};
    const { sim, clock, s } = setup({ road: () => new Promise((r) => (answer = r)) });
    sim.getState().setTeleportTarget(B);
    const started = s().startMove();
    await s().requestStop();
    expect(s().status).toBe('idle');
    answer(ROAD);
    await started;
    clock.frames(1);
    expect(s().status).toBe('idle');
    expect(sim.getState().isRouteSimulating).toBe(false);
  });

  it('map picks while running are ignored', async () => {
    const { sim, s } = setup({ storage: { route_planning: 'false' } });
    sim.getState().setTeleportTarget(B);
    await s().startMove();
    sim.getState().setTeleportTarget({ lat: 1, lng: 1 });
    expect(s().end).toEqual(B);
  });

  it('stopping from elsewhere (a bookmark being loaded) ends the run as Stop does', async () => {
    const { sim, clock, s, activeRuns, confirm } = setup({ storage: { route_planning: 'false' } });
    sim.getState().setTeleportTarget(B);
    await s().startMove();
    clock.frames(1);
    activeRuns.stopAll();
    expect(confirm).not.toHaveBeenCalled();
    expect(s().status).toBe('idle');
    expect(sim.getState().isRouteSimulating).toBe(false);
  });

  it('loading a route bookmark during a run stops it, then previews the loaded route', async () => {
    const { sim, clock, s, activeRuns } = setup({ storage: { route_planning: 'false' } });
    sim.getState().setTeleportTarget(B);
    await s().startMove();
    clock.frames(1);
    const C = north(A, 5000);
    const D = north(A, 6000);
    const bookmark = { id: 'r', createdAt: 1, name: 'n', type: 'route', routeStart: C, routeEnd: D, routePlanning: false } as const;
    expect(await loadBookmark(bookmark, { sim, confirm: async () => true, stopMessage: '', stopRuns: activeRuns.stopAll })).toBe(true);
    expect(s()).toMatchObject({ status: 'preview', start: C, end: D });
    expect(sim.getState()).toMatchObject({ isRouteSimulating: false, routeStartPoint: C, routeEndPoint: D, teleportTarget: null, map: { simulatedMarker: C } });
    clock.frames(1);
    expect(sim.getState().map.simulatedMarker).toEqual(C);
  });

  it('going away stops the loop without writing its last position', async () => {
    const { sim, clock, s, panel, names } = setup({ storage: { route_planning: 'false' } });
    sim.getState().setTeleportTarget(B);
    await s().startMove();
    clock.frames(0.1);
    const written = sim.getState().map.simulatedMarker;
    clock.frame();
    panel.getState().dispose();
    expect(sim.getState().map.simulatedMarker).toBe(written);
    expect(sim.getState()).toMatchObject({ isRouteSimulating: false, routeStartPoint: null, routeEndPoint: null, routePath: null, teleportTarget: null });
    expect(names().at(-1)).toBe('camera-follow-stop');
    expect(clock.hasFrame() || clock.hasTimer()).toBe(false);
  });

  it('bookmarks the path once; marks go when B does', () => {
    const { sim, s, added } = setup();
    sim.getState().setTeleportTarget(B);
    s().togglePointBookmark('end', 'Somewhere');
    expect(s().pointBookmarks.end).toBe('t-Somewhere');
    s().bookmarkPath({ start: 'Here', end: 'There' });
    s().bookmarkPath({ start: 'Here', end: 'There' });
    expect(added).toEqual([{ name: 'Here', startName: 'Here', endName: 'There', routeStart: A, routeEnd: B, routePlanning: true }]);
    expect(s().routeBookmarked).toBe(true);
    void s().requestStop();
    expect(s()).toMatchObject({ routeBookmarked: false, pointBookmarks: { start: null, end: null } });
  });
});

describe('route preferences', () => {
  it.each([
    ['defaults', {}, { speed: 1.4, loopCount: 1, loopMode: 'roundTrip', realistic: false, planning: true }],
    ['stored values', { route_speed: '12.5', route_loop_count: '3', route_loop_mode: 'circular', route_realistic: 'true', route_planning: 'false' }, { speed: 12.5, loopCount: 3, loopMode: 'circular', realistic: true, planning: false }],
    ['zero and text', { route_speed: '0', route_loop_count: 'many', route_loop_mode: 'loop', route_realistic: 'yes', route_planning: 'no' }, { speed: 1.4, loopCount: 1, loopMode: 'roundTrip', realistic: false, planning: true }],
    ['out of range', { route_speed: '100', route_loop_count: '500' }, { speed: 40, loopCount: 99 }],
  ])('%s', (_name, stored, expected) => expect(readRoutePrefs(memoryStorage(stored))).toMatchObject(expected));

  it('every change is written under its key', () => {
    const { s, storage } = setup({ storage: {} });
    s().setSpeed(3.3);
    s().setLoopCount('7');
    s().setLoopMode('circular');
    s().setRealistic(true);
    s().setPlanning(false);
    expect(Object.fromEntries(storage.data)).toEqual({
      route_speed: '3.3',
      route_loop_count: '7',
      route_loop_mode: 'circular',
      route_realistic: 'true',
      route_planning: 'false',
    });
    s().setLoopCount('x');
    expect(s().loopCount).toBe(1);
  });
});

describe('route figures and export', () => {
  it('distance and time per loop count; remaining follows progress', () => {
    const f = routeFigures({ plannedLength: null, start: A, end: B, loopCount: 3, speed: 10, progress: 0.25 });
    expect(f.oneWay).toBeCloseTo(1000, 6);
    expect(f.total).toBeCloseTo(3000, 6);
    expect(f.seconds).toBeCloseTo(300, 6);
    expect(f.remaining).toBeCloseTo(225, 6);
    expect(routeFigures({ plannedLength: 1500, start: A, end: B, loopCount: 1, speed: 0, progress: 0 }).seconds).toBe(0);
  });

  it.each([
    ['planning off: A and B', false, null, 'preview', [A, B]],
    ['planned: A, the road, B', true, ROAD, 'completed', [A, ...ROAD, B]],
    ['planning on without a plan: not offered', true, null, 'preview', null],
    ['while planning: not offered', true, ROAD, 'planning', null],
  ] as const)('%s', (_name, planning, routePath, status, track) => {
    expect(exportTrack({ start: A, end: B, status }, planning, routePath as LatLng[] | null)).toEqual(track);
  });
});
