import { createStore, type StoreApi } from 'zustand/vanilla';
import { densifyPath, pathLength } from '../geo';
import type { LoopMode } from '../route/frameStep';
import { createPanelRunner, type PointBookmarks, type RunPanelDeps } from '../route/panelRunner';
import { clampRouteSpeed, parseLoopCount, readRunPrefs, writePref, type RunPrefKeys, type RunPrefs } from '../route/routePrefs';
import type { SimulationState } from '../simulationStore';
import type { LatLng } from '../types';
import { approachedIndex, legFractions } from './approach';

export type MultiRouteStatus = 'idle' | 'preview' | 'running' | 'paused' | 'completed';

export const MULTI_ROUTE_PREF_KEYS: RunPrefKeys = {
  speed: 'multi_route_speed',
  loopCount: 'multi_route_loop_count',
  loopMode: 'multi_route_loop_mode',
  realistic: 'multi_route_realistic',
};

/** No piece of a run's path is longer than this. */
export const PIECE_METRES = 5;

export interface MultiRoutePanelData extends RunPrefs {
  status: MultiRouteStatus;
  start: LatLng | null;
  /** The waypoints, a mirror of the store's `routePoints`. */
  points: LatLng[];
  /** A highlight in the panel only. */
  selected: number | null;
  progress: number;
  lap: number;
  pathBookmarked: boolean;
  /** The bookmark the start row's toggle stands for. */
  startBookmark: string | null;
  /** The same per waypoint row, in list order. */
  pointBookmarks: (string | null)[];
  collapsed: boolean;
  settingsCollapsed: boolean;
  /** The run paused because no device was left to receive it. */
  deviceLost: boolean;
}

export interface MultiRoutePanelActions {
  startRun(): void;
  pause(): void;
  resume(): void;
  /** "Stop" and "Clear All": ask first while a run exists, then empty the list. */
  requestClear(): Promise<void>;
  removePoint(index: number): void;
  toggleSelected(index: number): void;
  setSpeed(v: number): void;
  setLoopCount(text: string | number): void;
  setLoopMode(mode: LoopMode): void;
  setRealistic(on: boolean): void;
  toggleCollapsed(): void;
  toggleSettingsCollapsed(): void;
  /** `names` are the shown names of the waypoints. */
  bookmarkPath(names: string[]): void;
  /** `index` null: the start row. */
  togglePointBookmark(index: number | null, name: string): void;
  exportPath(): void;
  dispose(): void;
}

export type MultiRoutePanelState = MultiRoutePanelData & MultiRoutePanelActions;
export type MultiRoutePanel = StoreApi<MultiRoutePanelState>;

export interface MultiRouteBookmarks extends PointBookmarks {
  addPath(input: { name: string; startName: string; endName?: string; points: LatLng[] }): string;
}

export interface MultiRoutePanelDeps extends RunPanelDeps {
  bookmarks?: MultiRouteBookmarks | null;
  log?: Pick<Console, 'warn'>;
}

export const isActive = (status: MultiRouteStatus) => status === 'running' || status === 'paused';

export function primaryButton(status: MultiRouteStatus): {
  label: 'multiRoute.startBtn' | 'multiRoute.start' | 'multiRoute.pause' | 'multiRoute.resume';
  enabled: boolean;
} {
  switch (status) {
    case 'idle':
      return { label: 'multiRoute.startBtn', enabled: false };
    case 'preview':
    case 'completed':
      return { label: 'multiRoute.start', enabled: true };
    case 'running':
      return { label: 'multiRoute.pause', enabled: true };
    case 'paused':
      return { label: 'multiRoute.resume', enabled: true };
  }
}

/** The panel's figures, over the straight legs; pauses, speed variation and glides are left out. */
export function multiRouteFigures(s: Pick<MultiRoutePanelData, 'start' | 'points' | 'loopCount' | 'speed' | 'progress'>) {
  const path = s.start ? [s.start, ...s.points] : s.points;
  const oneWay = path.length >= 2 ? pathLength(path) : 0;
  const seconds = s.speed > 0 ? (oneWay / s.speed) * s.loopCount : 0;
  return { oneWay, total: oneWay * s.loopCount, seconds, remaining: seconds * (1 - s.progress) };
}

/** The track "Export Path" writes: the start when set, then the waypoints. */
export const exportTrack = (s: Pick<MultiRoutePanelData, 'start' | 'points'>): LatLng[] | null =>
  s.points.length === 0 ? null : s.start ? [s.start, ...s.points] : [...s.points];

const same = (a: LatLng, b: LatLng) => a.lat === b.lat && a.lng === b.lng;
const sameList = (a: readonly LatLng[], b: readonly LatLng[]) => a.length === b.length && a.every((p, i) => same(p, b[i]));
const copy = (p: LatLng): LatLng => ({ lat: p.lat, lng: p.lng });

export function createMultiRoutePanel(deps: MultiRoutePanelDeps): MultiRoutePanel {
  const { sim, storage = null, log = console, bookmarks = null, activeRuns = null } = deps;
  const now = deps.now ?? (() => performance.now());
  const prefs = readRunPrefs(storage, MULTI_ROUTE_PREF_KEYS);
  let unregisterRun: (() => void) | null = null;
  let fractions: Float64Array = new Float64Array(0);
  /** A run started since the last clear-all: the next new point begins a fresh list. */
  let ranSinceClear = false;
  /** Store writes of the panel's own that the watch must not take for the user's. */
  let writing = false;
  let disposed = false;
  let clearAll: () => void = () => {};
  const own = (fn: () => void) => {
    writing = true;
    try {
      fn();
    } finally {
      writing = false;
    }
  };

  const store = createStore<MultiRoutePanelState>()((set, get) => {
    const runner = createPanelRunner({
      sim,
      ticker: deps.ticker,
      initialSpeed: prefs.speed,
      now,
      random: deps.random ?? Math.random,
      speed: () => get().speed,
      notify: deps.notify,
      show: ({ progress, lap }) => set({ progress, lap }),
      shownLap: () => get().lap,
      along(f, forward) {
        const index = approachedIndex(fractions, f, forward);
        if (index !== sim.getState().multiTeleportIndex) sim.getState().setMultiTeleportIndex(index);
      },
      finished() {
        endRun();
        // The list, its start and the last approached waypoint stay on the map.
        set({ status: 'completed', progress: 1 });
      },
    });

    const endRun = () => {
      unregisterRun?.();
      unregisterRun = null;
    };

    /**
     * Ends a run where it stood and empties the list, in one store update so the
     * map never shows the list of a mode that is already gone. Stop and Clear All
     * both end here.
     */
    clearAll = () => {
      endRun();
      const last = runner.stop();
      const s = sim.getState();
      own(() => {
        if (last) s.setSimulatedMarker(last);
        s.update({ routePoints: [], isMultiTeleportNavigating: false, multiTeleportStartPoint: null, isRouteSimulating: false, multiTeleportIndex: -1, routeStartPoint: null });
      });
      ranSinceClear = false;
      set({ status: 'idle', progress: 0, lap: 0, start: sim.getState().map.simulatedMarker, points: [], selected: null, pathBookmarked: false, pointBookmarks: [], deviceLost: false });
      deps.notify('camera-follow-stop');
    };

    const setPref = <K extends keyof RunPrefs>(key: K, value: RunPrefs[K]) => {
      writePref(storage, MULTI_ROUTE_PREF_KEYS, key, value, log, '[MultiRoutePanel]');
      set({ [key]: value } as Pick<MultiRoutePanelData, K>);
    };

    const held = (id: string | null) => (id !== null && (bookmarks?.has(id) ?? true) ? id : null);

    return {
      ...prefs,
      status: 'idle',
      start: sim.getState().map.simulatedMarker,
      points: [],
      selected: null,
      progress: 0,
      lap: 0,
      pathBookmarked: false,
      startBookmark: null,
      pointBookmarks: [],
      collapsed: false,
      settingsCollapsed: false,
      deviceLost: false,

      startRun() {
        const { status, start, points, loopCount, loopMode, realistic } = get();
        if ((status !== 'preview' && status !== 'completed') || disposed || !start || points.length === 0) return;
        const path = [start, ...points];
        fractions = legFractions(path);
        const moving = runner.start(densifyPath(path, PIECE_METRES), { loopCount, loopMode, realistic });
        if (!moving) {
          set({ status: 'completed', progress: 1, lap: 0 });
          sim.getState().update({ isRouteSimulating: false });
          return;
        }
        ranSinceClear = true;
        set({ status: 'running', progress: 0, lap: 0, deviceLost: false });
        sim.getState().update({ isRouteSimulating: true, routeStartPoint: start, multiTeleportIndex: 0 });
        deps.notify('center-on-marker');
        unregisterRun = activeRuns?.register(clearAll) ?? null;
      },
      pause() {
        if (get().status !== 'running') return;
        runner.pause();
        set({ status: 'paused' });
      },
      resume() {
        if (get().status !== 'paused') return;
        runner.resume();
        set({ status: 'running', deviceLost: false });
      },
      async requestClear() {
        const { status } = get();
        if (status === 'idle') return;
        if (isActive(status) && !(await deps.confirm(deps.stopMessage()))) return;
        if (disposed || get().status === 'idle') return;
        clearAll();
      },
      removePoint(index) {
        const { status, points, selected, pointBookmarks } = get();
        if (isActive(status) || !Number.isInteger(index) || index < 0 || index >= points.length) return;
        own(() => sim.getState().removeRoutePoint(index));
        const next = points.filter((_, k) => k !== index);
        const marks = pointBookmarks.filter((_, k) => k !== index);
        if (next.length === 0) {
          set({ points: next, pointBookmarks: marks, selected: null, status: 'idle', pathBookmarked: false });
          return;
        }
        let sel = selected;
        if (sel !== null && sel === index) sel = Math.min(sel, next.length - 1);
        else if (sel !== null && index < sel) sel -= 1;
        set({ points: next, pointBookmarks: marks, selected: sel, status: 'preview', pathBookmarked: false });
      },
      toggleSelected(index) {
        if (index >= 0 && index < get().points.length) set({ selected: get().selected === index ? null : index });
      },
      setSpeed(v) {
        if (get().status !== 'running' && Number.isFinite(v)) setPref('speed', clampRouteSpeed(v));
      },
      setLoopCount(text) {
        if (!isActive(get().status)) setPref('loopCount', parseLoopCount(text));
      },
      setLoopMode(mode) {
        if (!isActive(get().status)) setPref('loopMode', mode);
      },
      setRealistic(on) {
        if (!isActive(get().status)) setPref('realistic', on);
      },
      toggleCollapsed: () => set({ collapsed: !get().collapsed }),
      toggleSettingsCollapsed: () => set({ settingsCollapsed: !get().settingsCollapsed }),
      bookmarkPath(names) {
        const { points, pathBookmarked } = get();
        if (!bookmarks || points.length === 0 || pathBookmarked) return;
        const first = names[0] ?? '';
        bookmarks.addPath({
          name: first,
          startName: first,
          ...(points.length >= 2 ? { endName: names[points.length - 1] ?? '' } : {}),
          points: points.map(copy),
        });
        set({ pathBookmarked: true });
      },
      togglePointBookmark(index, name) {
        const s = get();
        if (!bookmarks || isActive(s.status)) return;
        if (index === null) {
          if (s.start) set({ startBookmark: bookmarks.togglePoint(held(s.startBookmark), s.start, name) });
          return;
        }
        const point = s.points[index];
        if (!point) return;
        const marks = [...s.pointBookmarks];
        marks[index] = bookmarks.togglePoint(held(marks[index] ?? null), point, name);
        set({ pointBookmarks: marks });
      },
      exportPath() {
        const track = exportTrack(get());
        if (track) deps.exportGpx(track);
      },
      dispose() {
        if (disposed) return;
        if (sim.getState().mode === 'multiRoute') clearAll();
        else leave();
        disposed = true;
        unsubscribe();
        unsubscribeDevices();
      },
    };
  });

  let leftMode = false;
  /** The mode changed: the run ends with its last position written and the list goes, before the new mode sets anything up. */
  const leave = () => {
    if (leftMode) return;
    leftMode = true;
    clearAll();
  };

  /** The user's change of `routePoints` (map clicks, search picks, a loaded bookmark). */
  const takeList = (s: SimulationState) => {
    const panel = store.getState();
    if (ranSinceClear) {
      // A run has been made of the old list: the newest point begins a new one from where the marker stands.
      ranSinceClear = false;
      const newest = s.routePoints.at(-1);
      own(() =>
        s.update({
          routeStartPoint: null,
          routePoints: newest ? [copy(newest)] : [],
          multiTeleportIndex: newest ? 0 : -1,
          isMultiTeleportNavigating: false,
          multiTeleportStartPoint: null,
        }),
      );
      store.setState({ start: sim.getState().map.simulatedMarker, progress: 0, lap: 0, pathBookmarked: false, pointBookmarks: [], startBookmark: null, points: [] });
      takeList(sim.getState());
      return;
    }
    const list = s.routePoints.map(copy);
    // A mark belongs to the point it was made for.
    const marks = list.map((p, i) => (panel.points[i] && same(panel.points[i], p) ? (panel.pointBookmarks[i] ?? null) : null));
    if (list.length === 0) {
      store.setState({ points: [], pointBookmarks: [], selected: null, status: 'idle', pathBookmarked: false });
      return;
    }
    store.setState({
      points: list,
      pointBookmarks: marks,
      selected: list.length - 1,
      status: panel.status === 'idle' || panel.status === 'completed' ? 'preview' : panel.status,
      start: panel.start ?? s.map.simulatedMarker,
      pathBookmarked: panel.pathBookmarked && sameList(list, panel.points),
    });
  };

  const onSim = (s: SimulationState, prev: SimulationState) => {
    if (disposed || writing) return;
    if (prev.mode === 'multiRoute' && s.mode !== 'multiRoute') {
      leave();
      return;
    }
    if (s.mode !== 'multiRoute') return;
    leftMode = false;
    const panel = store.getState();
    if (!isActive(panel.status) && !sameList(s.routePoints, panel.points)) takeList(s);
    else if (!store.getState().start && s.map.simulatedMarker) store.setState({ start: s.map.simulatedMarker });
  };
  const unsubscribe = sim.subscribe(onSim);
  // Nothing receives the positions any more: the run pauses where it stands and
  // keeps its list, so "Resume" goes on once a device is back.
  const unsubscribeDevices =
    deps.devicesGone?.(() => {
      if (disposed || store.getState().status !== 'running') return;
      store.getState().pause();
      store.setState({ deviceLost: true });
      log.warn('[MultiRoutePanel] no device left: the run paused');
    }) ?? (() => {});
  // Points set before the panel came (a loaded bookmark) are taken at once.
  onSim(sim.getState(), sim.getState());
  return store;
}
