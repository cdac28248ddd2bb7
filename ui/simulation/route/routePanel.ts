import { createStore, type StoreApi } from 'zustand/vanilla';
import { haversineDistance, pathLength } from '../geo';
import type { SimulationState } from '../simulationStore';
import type { LatLng } from '../types';
import type { FetchRoadRoute } from './roadRoute';
import { createPanelRunner, type PointBookmarks, type RunPanelDeps } from './panelRunner';
import { clampRouteSpeed, parseLoopCount, readRoutePrefs, writeRoutePref, type RoutePrefs } from './routePrefs';
import type { LoopMode } from './frameStep';
import { createTimedPath } from './timedPath';
import type { ImportedTrack, TrackHandOver } from './trackHandOver';

export type RouteStatus = 'idle' | 'preview' | 'planning' | 'running' | 'paused' | 'completed';
export type RouteEnd = 'start' | 'end';

export interface RoutePanelData extends RoutePrefs {
  status: RouteStatus;
  /** Point A. */
  start: LatLng | null;
  /** Point B. */
  end: LatLng | null;
  /** Metres of the path the last start used. */
  plannedLength: number | null;
  progress: number;
  lap: number;
  routeBookmarked: boolean;
  /** The bookmark each end's toggle stands for. */
  pointBookmarks: Record<RouteEnd, string | null>;
  collapsed: boolean;
  settingsCollapsed: boolean;
  /** A track from a file: the run follows exactly its points, and the panel carries its name. */
  imported: ImportedTrack | null;
  /** Replay the imported track on its recorded clock (when it has one). */
  replayTimed: boolean;
  /** Times the recorded pace, 0.5..10. */
  replayRate: number;
  /** The last run ended because no device was left to receive it. */
  deviceLost: boolean;
}

export interface RoutePanelActions {
  /** A point picked on the map or from search becomes B; A is where the simulated position is. */
  pickEndpoint(target: LatLng): void;
  /** "Start": plans (when planning is on and possible), then moves. */
  startMove(): Promise<void>;
  pause(): void;
  resume(): void;
  /** "Stop", "Clear" and the B row's ×: asks first while a run exists. */
  requestStop(): Promise<void>;
  setSpeed(v: number): void;
  setLoopCount(text: string | number): void;
  setLoopMode(mode: LoopMode): void;
  setRealistic(on: boolean): void;
  setPlanning(on: boolean): void;
  toggleCollapsed(): void;
  toggleSettingsCollapsed(): void;
  /** `names` are the shown names of A and B. */
  bookmarkPath(names: { start: string; end: string }): void;
  togglePointBookmark(which: RouteEnd, name: string): void;
  exportPath(): void;
  /** A track to run along (A and B its ends); refused while a run exists. */
  loadTrack(track: ImportedTrack): void;
  setReplayTimed(on: boolean): void;
  setReplayRate(rate: number): void;
  /** The last connected device went: a run (or its planning) ends where it stands, B is kept. */
  haltForLostDevice(): void;
  /** The panel goes away (the mode changed): the run ends without writing its last position. */
  dispose(): void;
}

export type RoutePanelState = RoutePanelData & RoutePanelActions;
export type RoutePanel = StoreApi<RoutePanelState>;

export interface RouteBookmarks extends PointBookmarks {
  addRoute(input: { name: string; startName: string; endName: string; routeStart: LatLng; routeEnd: LatLng; routePlanning: boolean }): string;
}

export interface RoutePanelDeps extends RunPanelDeps {
  fetchRoadRoute: FetchRoadRoute;
  /** Road planning can be asked for (a Mapbox token is in use). */
  canPlanRoads: () => boolean;
  bookmarks?: RouteBookmarks | null;
  /** Imported tracks waiting for the panel. */
  tracks?: TrackHandOver | null;
  log?: Pick<Console, 'log' | 'warn'>;
}

export const WALKING_SPEED_LIMIT = 2.917;
export const REPLAY_RATE_MIN = 0.5;
export const REPLAY_RATE_MAX = 10;
export const REPLAY_RATE_STEP = 0.5;

export const clampReplayRate = (r: number) =>
  Math.min(REPLAY_RATE_MAX, Math.max(REPLAY_RATE_MIN, Math.round(r / REPLAY_RATE_STEP) * REPLAY_RATE_STEP));

/** The imported track replays on its recorded clock: the slider is a rate then, not a speed. */
export const isTimedReplay = (s: Pick<RoutePanelData, 'imported' | 'replayTimed'>) => !!s.imported?.times && s.replayTimed;

/** The primary button per status. */
export function primaryButton(status: RouteStatus): { label: 'route.selectEnd' | 'route.startMove' | 'route.planning' | 'route.pauseBtn' | 'route.resumeBtn'; enabled: boolean } {
  switch (status) {
    case 'idle':
      return { label: 'route.selectEnd', enabled: false };
    case 'preview':
    case 'completed':
      return { label: 'route.startMove', enabled: true };
    case 'planning':
      return { label: 'route.planning', enabled: false };
    case 'running':
      return { label: 'route.pauseBtn', enabled: true };
    case 'paused':
      return { label: 'route.resumeBtn', enabled: true };
  }
}

export const isActive = (status: RouteStatus) => status === 'running' || status === 'paused';

/** The display figures; they leave out pauses, speed variation and the circular glides. */
export function routeFigures(
  s: Pick<RoutePanelData, 'plannedLength' | 'start' | 'end' | 'loopCount' | 'speed' | 'progress'> &
    Partial<Pick<RoutePanelData, 'imported' | 'replayTimed' | 'replayRate'>>,
) {
  const oneWay = s.plannedLength ?? (s.start && s.end ? haversineDistance(s.start, s.end) : 0);
  const total = oneWay * s.loopCount;
  const times = s.imported?.times;
  const seconds =
    times && s.replayTimed && s.replayRate
      ? (times[times.length - 1] / s.replayRate) * s.loopCount
      : s.speed > 0
        ? (oneWay / s.speed) * s.loopCount
        : 0;
  return { oneWay, total, seconds, remaining: seconds * (1 - s.progress) };
}

/** The track "Export Path" writes, or null while it is not offered. */
export function exportTrack(
  s: Pick<RoutePanelData, 'start' | 'end' | 'status'> & Partial<Pick<RoutePanelData, 'imported'>>,
  planningInEffect: boolean,
  routePath: readonly LatLng[] | null,
): LatLng[] | null {
  if (!s.start || !s.end || s.status === 'planning') return null;
  if (s.imported) return s.imported.points;
  if (!planningInEffect) return [s.start, s.end];
  if (!routePath) return null;
  return routePath.length > 0 ? [s.start, ...routePath, s.end] : [s.start, s.end];
}

const NO_MARKS = { routeBookmarked: false, pointBookmarks: { start: null, end: null } };


export function createRoutePanel(deps: RoutePanelDeps): RoutePanel {
  const { sim, storage = null, log = console, bookmarks = null, activeRuns = null, tracks = null } = deps;
  const now = deps.now ?? (() => performance.now());
  let unregisterRun: (() => void) | null = null;
  /** Bumped whenever a start waiting for its plan no longer applies. */
  let generation = 0;
  let disposed = false;
  /** The run under way follows a recorded clock, so `speed()` is the replay rate. */
  let timedRun = false;

  const prefs = readRoutePrefs(storage);

  const store = createStore<RoutePanelState>()((set, get) => {
    const runner = createPanelRunner({
      sim,
      ticker: deps.ticker,
      initialSpeed: prefs.speed,
      now,
      random: deps.random ?? Math.random,
      speed: () => (timedRun ? get().replayRate : get().speed),
      notify: deps.notify,
      show: ({ progress, lap }) => set({ progress, lap }),
      shownLap: () => get().lap,
      finished() {
        endRun();
        set({ status: 'completed', progress: 1 });
      },
    });

    const endRun = () => {
      unregisterRun?.();
      unregisterRun = null;
    };

    const planningInEffect = () => get().planning && deps.canPlanRoads();

    const pick = (target: LatLng) => {
      generation++;
      const s = sim.getState();
      const a = s.map.simulatedMarker ?? get().start;
      const prev = get();
      const sameEnd = prev.end && prev.end.lat === target.lat && prev.end.lng === target.lng;
      const sameStart = prev.start && a && prev.start.lat === a.lat && prev.start.lng === a.lng;
      // The target is taken in the same notification, so no teleport card is involved.
      s.update({ routeEndPoint: target, ...(a ? { routeStartPoint: a } : {}), routePath: null, teleportTarget: null });
      set({
        start: a,
        end: target,
        plannedLength: null,
        status: 'preview',
        progress: 0,
        lap: 0,
        deviceLost: false,
        // A mark belongs to the point it was made for.
        routeBookmarked: prev.routeBookmarked && !!sameEnd && !!sameStart && !prev.imported,
        pointBookmarks: { start: sameStart ? prev.pointBookmarks.start : null, end: sameEnd ? prev.pointBookmarks.end : null },
        imported: null,
      });
    };

    const stopRun = () => {
      generation++;
      endRun();
      const last = runner.stop();
      const s = sim.getState();
      if (last) s.setSimulatedMarker(last);
      s.setTeleportTarget(null);
      set({ status: 'idle' });
      s.update({ isRouteSimulating: false });
      deps.notify('camera-follow-stop');
      set({ progress: 0, lap: 0, end: null, start: sim.getState().map.simulatedMarker, plannedLength: null, imported: null, deviceLost: false, ...NO_MARKS });
      sim.getState().update({ routeEndPoint: null, routePath: null, routeStartPoint: null });
    };

    // Nothing receives the positions any more: the run ends where it stands and
    // B stays, so "Start" goes on from there once a device is back.
    const haltForLostDevice = () => {
      const { status, end } = get();
      if (disposed || !end || (!isActive(status) && status !== 'planning')) return;
      generation++;
      endRun();
      const last = runner.stop();
      const s = sim.getState();
      if (last) s.setSimulatedMarker(last);
      s.update({ isRouteSimulating: false });
      deps.notify('camera-follow-stop');
      log.warn('[RoutePanel] no device left: the run stopped');
      // An imported track starts again from its own beginning.
      if (get().imported) set({ status: 'preview', progress: 0, lap: 0 });
      else pick(end);
      set({ deviceLost: true });
    };

    const begin = (path: LatLng[]) => {
      const s = get();
      const { loopCount, loopMode } = s;
      const times = isTimedReplay(s) ? s.imported!.times! : null;
      set({ status: 'running', progress: 0, lap: 0 });
      sim.getState().update({ isRouteSimulating: true });
      deps.notify('center-on-marker');
      timedRun = times !== null;
      // The recorded pace is the realism of a replay.
      const moving = times
        ? runner.start(createTimedPath(path, times), { loopCount, loopMode, realistic: false })
        : runner.start(path, { loopCount, loopMode, realistic: s.realistic });
      set({ plannedLength: times ? pathLength(path) : (runner.path()?.length ?? 0) });
      if (!moving) {
        set({ status: 'completed', progress: 1 });
        sim.getState().update({ isRouteSimulating: false });
        // Nothing moved, but the camera was told to follow: let it go again.
        deps.notify('camera-follow-stop');
        return;
      }
      unregisterRun = activeRuns?.register(stopRun) ?? null;
    };

    const setPref = <K extends keyof RoutePrefs>(key: K, value: RoutePrefs[K]) => {
      writeRoutePref(storage, key, value, log);
      set({ [key]: value } as Pick<RoutePanelData, K>);
    };

    const held = (id: string | null) => (id !== null && (bookmarks?.has(id) ?? true) ? id : null);

    const initial = sim.getState();
    return {
      ...prefs,
      status: 'idle',
      start: initial.map.simulatedMarker,
      end: null,
      plannedLength: null,
      progress: 0,
      lap: 0,
      ...NO_MARKS,
      collapsed: false,
      settingsCollapsed: false,
      imported: null,
      replayTimed: true,
      replayRate: 1,
      deviceLost: false,
      haltForLostDevice,

      pickEndpoint(target) {
        if (!disposed && !isActive(get().status)) pick(target);
      },
      async startMove() {
        const { status, start: a, end: b, planning, imported } = get();
        if ((status !== 'preview' && status !== 'completed') || !a || !b) return;
        log.log('[RoutePanel] startMove called', { start: a, end: b, routePlanning: planning && !imported });
        set({ deviceLost: false });
        if (imported) {
          sim.getState().setRoutePath(imported.points);
          begin(imported.points);
          return;
        }
        if (!planningInEffect()) {
          sim.getState().setRoutePath([a, b]);
          begin([a, b]);
          return;
        }
        const mine = ++generation;
        set({ status: 'planning' });
        let path: LatLng[];
        try {
          const points = await deps.fetchRoadRoute(a, b);
          if (mine !== generation || disposed) return;
          sim.getState().setRoutePath(points);
          path = [a, ...points, b];
        } catch {
          if (mine !== generation || disposed) return;
          sim.getState().setRoutePath(null);
          path = [a, b];
        }
        begin(path);
      },
      pause() {
        if (get().status !== 'running') return;
        runner.pause();
        set({ status: 'paused' });
      },
      resume() {
        if (get().status !== 'paused') return;
        runner.resume();
        set({ status: 'running' });
      },
      async requestStop() {
        const { status } = get();
        if (status === 'idle') return;
        if (isActive(status) && !(await deps.confirm(deps.stopMessage()))) return;
        if (disposed || get().status === 'idle') return;
        stopRun();
      },
      setSpeed: (v) => {
        if (get().status !== 'running' && Number.isFinite(v)) setPref('speed', clampRouteSpeed(v));
      },
      setLoopCount: (text) => {
        if (!isActive(get().status)) setPref('loopCount', parseLoopCount(text));
      },
      setLoopMode: (mode) => {
        if (!isActive(get().status)) setPref('loopMode', mode);
      },
      setRealistic: (on) => {
        if (!isActive(get().status)) setPref('realistic', on);
      },
      setPlanning: (on) => {
        if (!isActive(get().status)) setPref('planning', on);
      },
      toggleCollapsed: () => set({ collapsed: !get().collapsed }),
      toggleSettingsCollapsed: () => set({ settingsCollapsed: !get().settingsCollapsed }),
      bookmarkPath(names) {
        const { start: a, end: b, status, routeBookmarked, planning } = get();
        // A route bookmark holds only its ends: it would not bring an imported track back.
        if (!bookmarks || !a || !b || status === 'planning' || routeBookmarked || get().imported) return;
        bookmarks.addRoute({ name: names.start, startName: names.start, endName: names.end, routeStart: a, routeEnd: b, routePlanning: planning });
        set({ routeBookmarked: true });
      },
      togglePointBookmark(which, name) {
        const s = get();
        const point = which === 'start' ? s.start : s.end;
        if (!bookmarks || !point || isActive(s.status)) return;
        const id = bookmarks.togglePoint(held(s.pointBookmarks[which]), point, name);
        set({ pointBookmarks: { ...get().pointBookmarks, [which]: id } });
      },
      exportPath() {
        const track = exportTrack(get(), planningInEffect(), sim.getState().routePath);
        if (track) deps.exportGpx(track);
      },
      loadTrack(track) {
        if (disposed || isActive(get().status) || track.points.length < 2) return;
        generation++;
        const a = track.points[0];
        const b = track.points[track.points.length - 1];
        sim.getState().update({ routeStartPoint: a, routeEndPoint: b, routePath: track.points, teleportTarget: null });
        set({
          start: a,
          end: b,
          imported: track,
          plannedLength: pathLength(track.points),
          status: 'preview',
          progress: 0,
          lap: 0,
          ...NO_MARKS,
        });
      },
      setReplayTimed: (on) => {
        if (!isActive(get().status)) set({ replayTimed: on });
      },
      setReplayRate: (rate) => {
        if (get().status !== 'running' && Number.isFinite(rate)) set({ replayRate: clampReplayRate(rate) });
      },
      dispose() {
        if (disposed) return;
        disposed = true;
        generation++;
        endRun();
        unsubscribe();
        unsubscribeTracks?.();
        unsubscribeDevices();
        runner.stop();
        sim.getState().update({ isRouteSimulating: false, teleportTarget: null, routeEndPoint: null, routeStartPoint: null, routePath: null });
        deps.notify('camera-follow-stop');
      },
    };
  });

  const takeTrack = () => {
    const track = tracks?.getState().take();
    if (track) store.getState().loadTrack(track);
  };
  const unsubscribeTracks = tracks?.subscribe(takeTrack) ?? null;

  const onSim = (s: SimulationState) => {
    if (disposed) return;
    const panel = store.getState();
    if (s.teleportTarget && !isActive(panel.status)) panel.pickEndpoint(s.teleportTarget);
    else if (!panel.start && s.map.simulatedMarker) store.setState({ start: s.map.simulatedMarker });
  };
  const unsubscribe = sim.subscribe(onSim);
  const unsubscribeDevices = deps.devicesGone?.(() => store.getState().haltForLostDevice()) ?? (() => {});
  // A target set before the panel came (a loaded route bookmark) is picked at once.
  onSim(sim.getState());
  // So is a track imported before it came.
  takeTrack();
  return store;
}
