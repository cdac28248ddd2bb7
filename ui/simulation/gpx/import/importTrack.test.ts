import { describe, expect, it, vi } from 'vitest';
import { createActiveRuns } from '../../runStop';
import { createRoutePanel, routeFigures } from '../../route/routePanel';
import { fakeTicker, north } from '../../route/testClock';
import { createTrackHandOver, type ImportedTrack } from '../../route/trackHandOver';
import { createSimulationStore } from '../../simulationStore';
import type { LatLng } from '../../types';
import { createGpxImport, MAX_WAYPOINTS, PROGRESS_DELAY_MS } from './importFlow';
import { loadTrackIntoRoute, loadWaypointsInto } from './loadInto';
import { GpxReadError, type GpxDocument, type GpxLine } from './readGpx';

const P0: LatLng = { lat: 39.9, lng: 116.4 };
const P1 = north(P0, 100);
const P3 = north(P0, 200);
/** 100 m in 10 s, a 30 s stop, 100 m in 10 s. */
const WALK: ImportedTrack = { name: 'Park loop', points: [P0, P1, { ...P1 }, P3], times: [0, 10, 40, 50] };

function routeMode(opts: { confirm?: boolean } = {}) {
  const sim = createSimulationStore({ isDarkTheme: () => false });
  sim.getState().setSimulatedMarker({ lat: 1, lng: 1 });
  const clock = fakeTicker();
  const handOver = createTrackHandOver();
  const moves: { t: number; p: LatLng }[] = [];
  const exported: LatLng[][] = [];
  const activeRuns = createActiveRuns();
  const confirm = vi.fn(() => Promise.resolve(opts.confirm ?? true));
  const deps = { sim, confirm, stopMessage: 'Stop the current simulation?', stopRuns: activeRuns.stopAll };
  let panel: ReturnType<typeof createRoutePanel> | null = null;
  // The route panel comes with route mode, as the frame shows it.
  sim.subscribe((s, prev) => {
    if (s.mode === 'route' && prev.mode !== 'route')
      panel = createRoutePanel({
        sim,
        ticker: clock.ticker,
        now: clock.now,
        storage: null,
        fetchRoadRoute: vi.fn(() => Promise.reject(new Error('no roads in this test'))),
        canPlanRoads: () => true,
        confirm,
        stopMessage: () => 'Stop?',
        notify: (name, detail) => void (name === 'route-move' && detail && moves.push({ t: clock.now() / 1000, p: detail })),
        exportGpx: (points) => void exported.push(points),
        activeRuns,
        tracks: handOver,
        log: { log: () => {}, warn: () => {} },
      });
  });
  const load = (track: ImportedTrack = WALK) => loadTrackIntoRoute(track, { ...deps, handOver });
  return { sim, clock, moves, exported, confirm, deps, load, s: () => panel!.getState() };
}

/** Seconds from the start when the run first stands at p, and when it last does. */
function atPoint(moves: { t: number; p: LatLng }[], p: LatLng) {
  const here = moves.filter((m) => Math.abs(m.p.lat - p.lat) < 1e-9 && Math.abs(m.p.lng - p.lng) < 1e-9);
  return [here[0]?.t, here.at(-1)?.t];
}

describe('an imported track in route mode', () => {
  it('runs exactly along its points, with A and B its ends, titled with its name; no road is planned', async () => {
    const { sim, clock, s, load, exported } = routeMode();
    expect(await load({ ...WALK, times: null })).toBe(true);
    expect(sim.getState()).toMatchObject({ mode: 'route', routeStartPoint: P0, routeEndPoint: P3, routePath: WALK.points });
    expect(sim.getState().map.simulatedMarker).toEqual(P0);
    expect(s()).toMatchObject({ status: 'preview', start: P0, end: P3, imported: { name: 'Park loop' } });
    expect(s().plannedLength).toBeCloseTo(200, 6);

    s().exportPath();
    expect(exported).toEqual([WALK.points]);

    // Without recorded times the usual speed applies: 200 m at 10 m/s.
    s().setSpeed(10);
    await s().startMove();
    expect(s().status).toBe('running');
    clock.frames(25, () => s().status === 'completed');
    expect(s().status).toBe('completed');
    expect(clock.now() / 1000).toBeCloseTo(20, 0);
    expect(sim.getState().map.simulatedMarker).toEqual(P3);
  });

  it.each([
    [1, [10, 40, 50]],
    [2, [5, 20, 25]],
  ])('replays the recorded timing at %s×: at the stop from 10 s to 40 s, at the end at 50 s (times divided by the rate)', async (rate, [arrive, leave, end]) => {
    const { clock, s, load, moves, sim } = routeMode();
    await load();
    s().setReplayRate(rate);
    // The estimate follows the recorded clock too.
    expect(routeFigures(s()).seconds).toBe(50 / rate);
    await s().startMove();
    clock.frames(60, () => s().status === 'completed');
    expect(s().status).toBe('completed');
    const frame = 1 / 60 + 1e-6;
    const [first, last] = atPoint(moves, P1);
    expect(first).toBeGreaterThanOrEqual(arrive - frame);
    expect(first).toBeLessThanOrEqual(arrive + frame);
    expect(last).toBeGreaterThanOrEqual(leave - frame);
    expect(last).toBeLessThanOrEqual(leave + frame);
    expect(clock.now() / 1000).toBeCloseTo(end, 1);
    expect(moves.at(-1)!.p).toEqual(P3);
    expect(sim.getState().map.simulatedMarker).toEqual(P3);
  });

  it('turning the recorded timing off runs at the speed; picking a new endpoint or Clear drops the track', async () => {
    const { s, load, sim } = routeMode();
    await load();
    s().setReplayTimed(false);
    expect(s().replayTimed).toBe(false);
    sim.getState().setTeleportTarget(north(P0, 500));
    expect(s()).toMatchObject({ imported: null, status: 'preview', start: P0 });
    await load();
    await s().requestStop();
    expect(s()).toMatchObject({ imported: null, status: 'idle', end: null });
  });

  it('a run under way is stopped first, after the question; declining changes nothing', async () => {
    const declined = routeMode({ confirm: false });
    await declined.load();
    await declined.s().startMove();
    expect(await declined.load({ ...WALK, name: 'Other' })).toBe(false);
    expect(declined.s()).toMatchObject({ status: 'running', imported: { name: 'Park loop' } });

    const agreed = routeMode({ confirm: true });
    await agreed.load();
    await agreed.s().startMove();
    agreed.clock.frames(1);
    expect(await agreed.load({ ...WALK, name: 'Other' })).toBe(true);
    expect(agreed.confirm).toHaveBeenCalledWith('Stop the current simulation?');
    expect(agreed.s()).toMatchObject({ status: 'preview', imported: { name: 'Other' } });
  });
});

describe('waypoints into a multi-point mode', () => {
  it.each(['multiTeleport', 'multiRoute'] as const)('%s gets the points as its list', async (mode) => {
    const { sim, deps } = routeMode();
    const points = [P0, P1, P3];
    expect(await loadWaypointsInto(mode, points, deps)).toBe(true);
    expect(sim.getState()).toMatchObject({ mode, routePoints: points });
  });
});

const line = (n: number, name: string | null = null): GpxLine => ({
  kind: 'track',
  name,
  index: 0,
  segment: 0,
  segments: 1,
  points: Array.from({ length: n }, (_, i) => ({ lat: i, lng: 0 })),
});
const docOf = (lines: GpxLine[], waypoints = 0): GpxDocument => ({
  version: '1.1',
  name: null,
  lines,
  waypoints: Array.from({ length: waypoints }, (_, i) => ({ lat: i / 1000, lng: 0 })),
  badTimes: false,
});

function flow(read: (onProgress: (f: number) => void) => Promise<GpxDocument>) {
  const timers: (() => void)[] = [];
  const loadTrack = vi.fn(() => Promise.resolve(true));
  const loadWaypoints = vi.fn(() => Promise.resolve(true));
  const store = createGpxImport({
    read: (_file, onProgress) => read(onProgress),
    loadTrack,
    loadWaypoints,
    setTimer: (fn, ms) => {
      expect(ms).toBe(PROGRESS_DELAY_MS);
      timers.push(fn);
    },
    log: { warn: () => {} },
  });
  const file = new File(['x'], 'walk.gpx');
  return { store, loadTrack, loadWaypoints, timers, file, view: () => store.getState().view };
}

describe('the import dialog flow', () => {
  it('one line goes straight to route mode; several ask which, or join them', async () => {
    const one = flow(() => Promise.resolve(docOf([line(3, 'Only')])));
    await one.store.getState().importFile(one.file);
    expect(one.loadTrack).toHaveBeenCalledWith(expect.objectContaining({ name: 'Only' }));
    expect(one.view().kind).toBe('closed');

    const two = flow(() => Promise.resolve(docOf([line(2, 'First'), line(3, 'Second')])));
    await two.store.getState().importFile(two.file);
    expect(two.view().kind).toBe('chooseLine');
    await two.store.getState().chooseLine(1);
    expect(two.loadTrack).toHaveBeenLastCalledWith(expect.objectContaining({ name: 'Second' }));
    await two.store.getState().importFile(two.file);
    await two.store.getState().chooseLine('all');
    expect((two.loadTrack.mock.lastCall as unknown as [ImportedTrack])[0].points).toHaveLength(5);
  });

  it('waypoints ask for the mode; more than 1000 get the message instead', async () => {
    const few = flow(() => Promise.resolve(docOf([], 3)));
    await few.store.getState().importFile(few.file);
    expect(few.view().kind).toBe('waypoints');
    await few.store.getState().chooseWaypoints('multiRoute');
    expect(few.loadWaypoints).toHaveBeenCalledWith('multiRoute', docOf([], 3).waypoints);

    const many = flow(() => Promise.resolve(docOf([], MAX_WAYPOINTS + 1)));
    await many.store.getState().importFile(many.file);
    expect(many.view()).toEqual({ kind: 'error', code: 'tooManyWaypoints', detail: { count: 1001 } });
    expect(many.loadWaypoints).not.toHaveBeenCalled();
  });

  it('a bad file shows its message and loads nothing; progress shows only past half a second', async () => {
    let finish: (doc: GpxDocument) => void = () => {};
    let progress: (f: number) => void = () => {};
    const slow = flow((onProgress) => ((progress = onProgress), new Promise((r) => (finish = r))));
    const done = slow.store.getState().importFile(slow.file);
    progress(0.3);
    expect(slow.view()).toMatchObject({ kind: 'reading', fraction: 0.3, showProgress: false });
    slow.timers.forEach((fn) => fn());
    expect(slow.view()).toMatchObject({ kind: 'reading', showProgress: true });
    finish(docOf([line(2)]));
    await done;
    expect(slow.loadTrack).toHaveBeenCalled();

    const bad = flow(() => Promise.reject(new GpxReadError('notGpx')));
    await bad.store.getState().importFile(bad.file);
    expect(bad.view()).toMatchObject({ kind: 'error', code: 'notGpx' });
    expect(bad.loadTrack).not.toHaveBeenCalled();
  });
});
