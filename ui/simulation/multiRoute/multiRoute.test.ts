import { describe, expect, it, vi } from 'vitest';
import { loadBookmark } from '../../map/bookmarks/loadBookmark';
import { haversineDistance } from '../geo';
import { createActiveRuns } from '../runStop';
import { createSimulationStore } from '../simulationStore';
import { fakeTicker, north } from '../route/testClock';
import type { LatLng } from '../types';
import { approachedIndex, legFractions } from './approach';
import { createMultiRoutePanel, exportTrack, multiRouteFigures, primaryButton, type MultiRoutePanelDeps } from './multiRoutePanel';

const S: LatLng = { lat: 39.9, lng: 116.4 };
const east = (p: LatLng, metres: number): LatLng => ({ lat: p.lat, lng: p.lng + metres / (111194.93 * Math.cos((p.lat * Math.PI) / 180)) });
// An L-shaped course: 300 m north, 200 m east, 300 m south.
const W1 = north(S, 300);
const W2 = east(W1, 200);
const W3 = north(W2, -300);

function memoryStorage(init: Record<string, string> = {}) {
  const data = new Map(Object.entries(init));
  return { getItem: (k: string) => data.get(k) ?? null, setItem: (k: string, v: string) => void data.set(k, v), data };
}

function setup(opts: { storage?: Record<string, string>; confirm?: boolean } = {}) {
  const goneListeners = new Set<() => void>();
  const sim = createSimulationStore({ isDarkTheme: () => false });
  sim.getState().setMode('multiRoute');
  sim.getState().setSimulatedMarker(S);
  const clock = fakeTicker();
  const storage = memoryStorage(opts.storage ?? { multi_route_speed: '10' });
  const events: { name: string; detail?: LatLng }[] = [];
  let lastMove: LatLng | undefined;
  const confirm = vi.fn(() => Promise.resolve(opts.confirm ?? true));
  const exported: LatLng[][] = [];
  const added: unknown[] = [];
  const activeRuns = createActiveRuns();
  const deps: MultiRoutePanelDeps = {
    sim,
    storage,
    ticker: clock.ticker,
    now: clock.now,
    random: () => 0.5,
    confirm,
    stopMessage: () => 'Stop the current simulation?',
    notify: (name, detail) => {
      if (name === 'route-move') lastMove = detail;
      else events.push({ name, detail });
    },
    bookmarks: {
      addPath: (input) => (added.push(input), 'm1'),
      togglePoint: (held, _p, name) => (held ? null : `t-${name}`),
      has: () => true,
    },
    exportGpx: (points) => exported.push(points),
    activeRuns,
    log: { warn: () => {} },
    devicesGone: (l) => (goneListeners.add(l), () => void goneListeners.delete(l)),
  };
  const panel = createMultiRoutePanel(deps);
  const devicesGone = () => goneListeners.forEach((l) => l());
  const add = (...points: LatLng[]) => points.forEach((p) => sim.getState().addRoutePoint(p));
  /** Runs to the end, recording each frame's highlighted waypoint and position. */
  const runToEnd = (seconds: number) => {
    const seen: { t: number; index: number; p: LatLng }[] = [];
    clock.frames(seconds, () => {
      const st = sim.getState();
      const p = lastMove;
      if (p) seen.push({ t: clock.now(), index: st.multiTeleportIndex, p });
      return panel.getState().status === 'completed';
    });
    return seen;
  };
  const names = () => events.map((e) => e.name);
  return { sim, clock, storage, panel, lastMove: () => lastMove, names, confirm, exported, added, activeRuns, add, runToEnd, devicesGone, goneListeners, s: () => panel.getState() };
}

/** The highlighted waypoints in the order they came, repeats folded. */
const sequence = (seen: { index: number }[]) => seen.map((x) => x.index).filter((v, i, a) => i === 0 || a[i - 1] !== v);

describe('a multi-route run on a fake clock', () => {
  it('one waypoint 100 m away at 2 m/s: 50 s, ends on it, waypoint 1 highlighted throughout', () => {
    const { sim, s, add, runToEnd, names } = setup({ storage: { multi_route_speed: '2' } });
    const W = north(S, 100);
    add(W);
    expect(s()).toMatchObject({ status: 'preview', start: S, points: [W], selected: 0 });
    s().startRun();
    expect(sim.getState()).toMatchObject({ isRouteSimulating: true, routeStartPoint: S, multiTeleportIndex: 0 });
    const seen = runToEnd(60);
    expect(seen.at(-1)!.t / 1000).toBeCloseTo(50, 1);
    expect(new Set(seen.map((x) => x.index))).toEqual(new Set([0]));
    expect(sim.getState()).toMatchObject({ isRouteSimulating: false, multiTeleportIndex: 0, routePoints: [W], routeStartPoint: S, map: { simulatedMarker: W } });
    expect(s()).toMatchObject({ status: 'completed', progress: 1 });
    expect(names()).toEqual(['center-on-marker', 'camera-follow-stop']);
  });

  it('three waypoints: the highlight moves 1 → 2 → 3 as each leg begins', () => {
    const { s, add, runToEnd } = setup();
    add(W1, W2, W3);
    s().startRun();
    const seen = runToEnd(100);
    expect(sequence(seen)).toEqual([0, 1, 2]);
    // Each switch happens at the waypoint just passed.
    const at = (index: number) => seen.find((x) => x.index === index)!.p;
    expect(haversineDistance(at(1), W1)).toBeLessThan(1);
    expect(haversineDistance(at(2), W2)).toBeLessThan(1);
  });

  it('round trip, count 2: out through W1, W2, W3, back through W2, W1, and ends exactly at the start', () => {
    const { sim, s, add, runToEnd } = setup({ storage: { multi_route_speed: '10', multi_route_loop_count: '2' } });
    add(W1, W2, W3);
    s().startRun();
    const seen = runToEnd(200);
    // Back from W3 the highlight is the waypoint walked towards; on the last leg, heading for the start, W1 stays.
    expect(sequence(seen)).toEqual([0, 1, 2, 1, 0]);
    let from = 0;
    for (const w of [W1, W2, W3, W2, W1]) {
      const i = seen.findIndex((x, k) => k >= from && haversineDistance(x.p, w) < 1);
      expect(i).toBeGreaterThanOrEqual(from);
      from = i + 1;
    }
    expect(sim.getState().map.simulatedMarker).toEqual(S);
    expect(s().lap).toBe(2);
  });

  it('circular, count 1: out to the last waypoint, then a straight 5-second glide back to the start', () => {
    const { sim, s, add, runToEnd } = setup({ storage: { multi_route_speed: '20', multi_route_loop_mode: 'circular' } });
    add(W1, W2, W3);
    s().startRun();
    const seen = runToEnd(100);
    const atEnd = seen.findIndex((x) => haversineDistance(x.p, W3) < 0.01);
    expect(atEnd).toBeGreaterThan(0);
    expect((seen.at(-1)!.t - seen[atEnd].t) / 1000).toBeCloseTo(5, 1);
    // The glide keeps to the straight line W3 → S.
    for (const { p } of seen.slice(atEnd)) expect((p.lat - W3.lat) * (S.lng - W3.lng) - (p.lng - W3.lng) * (S.lat - W3.lat)).toBeCloseTo(0, 12);
    expect(sim.getState().map.simulatedMarker).toEqual(S);
  });

  it('after a completed run one click starts a new list from where the marker stands', () => {
    const { sim, s, add, runToEnd } = setup();
    add(W1, W2);
    s().startRun();
    runToEnd(100);
    const P = north(W2, 50);
    add(P);
    expect(sim.getState()).toMatchObject({ routePoints: [P], routeStartPoint: null });
    expect(s()).toMatchObject({ status: 'preview', start: W2, points: [P], selected: 0 });
    // The next click grows that list as usual.
    add(W3);
    expect(s().points).toEqual([P, W3]);
  });

  it('pauses and resumes; time paused does not count', () => {
    const { sim, clock, s, add, lastMove } = setup();
    add(W1);
    s().startRun();
    clock.frames(10);
    s().pause();
    expect(primaryButton(s().status)).toEqual({ label: 'multiRoute.resume', enabled: true });
    expect(sim.getState().map.simulatedMarker).toEqual(lastMove());
    clock.idle(60_000);
    s().resume();
    clock.frames(5);
    expect(haversineDistance(S, sim.getState().map.simulatedMarker!)).toBeCloseTo(150, -1);
  });

  it('the last device going pauses the run where it stands and keeps the list; Resume goes on', () => {
    const { sim, clock, s, add, lastMove, devicesGone, goneListeners } = setup();
    add(W1, W2);
    s().startRun();
    clock.frames(10);
    devicesGone();
    expect([s().status, s().deviceLost]).toEqual(['paused', true]);
    expect(sim.getState().map.simulatedMarker).toEqual(lastMove());
    expect(sim.getState().routePoints).toEqual([W1, W2]);
    clock.frames(5);
    expect(haversineDistance(S, sim.getState().map.simulatedMarker!)).toBeCloseTo(100, -1);
    s().resume();
    expect([s().status, s().deviceLost]).toEqual(['running', false]);
    devicesGone();
    s().pause();
    s().dispose();
    expect(goneListeners.size).toBe(0);
  });

  it('keeps moving on timer ticks alone (a minimised window has no frames)', () => {
    const { sim, clock, s, add } = setup();
    add(W1);
    s().startRun();
    for (let i = 0; i < 600; i++) clock.tick(1000 / 60);
    expect(haversineDistance(S, sim.getState().map.simulatedMarker!)).toBeCloseTo(100, -1);
  });
});

describe('ending a run', () => {
  it('Stop asks first; confirmed, the marker stays where the run was and the list is emptied', async () => {
    const { sim, clock, s, add, confirm, names } = setup();
    add(W1, W2);
    s().startRun();
    clock.frames(5);
    confirm.mockResolvedValueOnce(false);
    await s().requestClear();
    expect(s().status).toBe('running');
    clock.frames(1);
    await s().requestClear();
    const at = sim.getState().map.simulatedMarker!;
    expect(haversineDistance(S, at)).toBeCloseTo(60, -1);
    expect(s()).toMatchObject({ status: 'idle', points: [], selected: null, start: at, progress: 0, lap: 0 });
    expect(sim.getState()).toMatchObject({ routePoints: [], routeStartPoint: null, isRouteSimulating: false, multiTeleportIndex: -1 });
    expect(names().at(-1)).toBe('camera-follow-stop');
    expect(clock.running()).toBe(false);
  });

  it('Clear All outside a run empties the list without asking', async () => {
    const { sim, s, add, confirm } = setup();
    add(W1, W2);
    await s().requestClear();
    expect(confirm).not.toHaveBeenCalled();
    expect(s()).toMatchObject({ status: 'idle', points: [] });
    expect(sim.getState().routePoints).toEqual([]);
  });

  it('leaving the mode during a run writes its last position and clears the list; route mode then takes endpoint clicks', () => {
    const { sim, clock, s, add, lastMove } = setup();
    add(W1, W2);
    s().startRun();
    clock.frames(3.01);
    sim.getState().setMode('route');
    expect(sim.getState().map.simulatedMarker).toEqual(lastMove());
    expect(sim.getState()).toMatchObject({ isRouteSimulating: false, routePoints: [], routeStartPoint: null });
    expect(s()).toMatchObject({ status: 'idle', points: [] });
    expect(clock.running()).toBe(false);
    // What the route panel sets up after the switch is left alone.
    sim.getState().setRouteStartPoint(W2);
    s().dispose();
    expect(sim.getState().routeStartPoint).toEqual(W2);
  });

  it('a loaded multi-route bookmark stops the run and replaces the list whole, even after a finished run', async () => {
    const { sim, clock, s, add, activeRuns, runToEnd } = setup();
    const bookmark = { id: 'b', createdAt: 1, name: 'n', type: 'multiRoute' as const, points: [W3, W2, W1] };
    const load = () => loadBookmark(bookmark, { sim, confirm: async () => true, stopMessage: '', stopRuns: activeRuns.stopAll });
    add(W1);
    s().startRun();
    clock.frames(1);
    expect(await load()).toBe(true);
    expect(s()).toMatchObject({ status: 'preview', points: [W3, W2, W1] });
    expect(sim.getState().isRouteSimulating).toBe(false);
    s().startRun();
    runToEnd(300);
    await load();
    expect(s()).toMatchObject({ status: 'preview', points: [W3, W2, W1], start: W1 });
  });
});

describe('the waypoint list', () => {
  it.each([
    // removed row, selection before → selection after
    ['the selected last row', 2, 2, 1],
    ['the selected middle row', 1, 1, 1],
    ['a row above the selection', 0, 2, 1],
    ['a row below the selection', 2, 0, 0],
    ['a row with nothing selected', 1, null, null],
  ] as const)('removing %s', (_name, removed, before, after) => {
    const { sim, s, add } = setup();
    add(W1, W2, W3);
    if (before !== 2) s().toggleSelected(before ?? 2);
    expect(s().selected).toBe(before);
    s().removePoint(removed);
    expect(s()).toMatchObject({ selected: after, status: 'preview' });
    expect(s().points).toEqual(sim.getState().routePoints);
    expect(s().points).toHaveLength(2);
  });

  it('removing the last waypoint returns to idle; no removal while running', () => {
    const { s, add } = setup();
    add(W1);
    s().removePoint(0);
    expect(s()).toMatchObject({ status: 'idle', selected: null, points: [] });
    add(W1, W2);
    s().startRun();
    s().removePoint(0);
    expect(s().points).toHaveLength(2);
  });

  it('bookmarks the list once per list, names from the rows; Export Path writes the start and the waypoints', () => {
    const { s, add, added, exported } = setup();
    expect(exportTrack(s())).toBeNull();
    add(W1);
    s().bookmarkPath(['First']);
    s().bookmarkPath(['First']);
    add(W2);
    s().bookmarkPath(['First', 'Second']);
    expect(added).toEqual([
      { name: 'First', startName: 'First', points: [W1] },
      { name: 'First', startName: 'First', endName: 'Second', points: [W1, W2] },
    ]);
    s().togglePointBookmark(1, 'Second');
    expect(s().pointBookmarks).toEqual([null, 't-Second']);
    s().exportPath();
    expect(exported).toEqual([[S, W1, W2]]);
  });

  it('figures: one-way over the legs, times the count', () => {
    const f = multiRouteFigures({ start: S, points: [W1, W2], loopCount: 2, speed: 10, progress: 0.5 });
    expect(f.oneWay).toBeCloseTo(500, 0);
    expect(f.total).toBeCloseTo(1000, 0);
    expect(f.seconds).toBeCloseTo(100, 0);
    expect(f.remaining).toBeCloseTo(50, 0);
  });

  it('reads and writes its own four keys, never the route keys', () => {
    const { s, storage } = setup({ storage: { multi_route_speed: '7.5', multi_route_loop_count: '0', multi_route_loop_mode: 'circular', multi_route_realistic: 'yes', route_speed: '30' } });
    expect(s()).toMatchObject({ speed: 7.5, loopCount: 1, loopMode: 'circular', realistic: false });
    s().setSpeed(3.3);
    s().setLoopCount('150');
    s().setRealistic(true);
    expect(Object.fromEntries(storage.data)).toMatchObject({ multi_route_speed: '3.3', multi_route_loop_count: '99', multi_route_realistic: 'true', route_speed: '30' });
  });
});

describe('approached waypoint', () => {
  // Legs of 100, 100 and 200 m: ends at 0.25, 0.5 and 1.
  const fr = legFractions([S, north(S, 100), north(S, 200), north(S, 400)]);
  it.each([
    [0, true, 0],
    [0.26, true, 1],
    [0.3, true, 1],
    [0.99, true, 2],
    [1, true, 2],
    [1, false, 1],
    [0.6, false, 1],
    [0.4, false, 0],
    [0.1, false, 0],
    [0, false, 0],
  ])('f = %s forward %s → %s', (f, forward, index) => expect(approachedIndex(fr, f, forward)).toBe(index));
});
