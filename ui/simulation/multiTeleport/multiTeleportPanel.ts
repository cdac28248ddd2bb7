import { createStore, type StoreApi } from 'zustand/vanilla';
import type { SettingsStore } from '../../shell/settings/settingsStore';
import { createWarningGate, type WarningGate } from '../cooldown/warningGate';
import type { SimulationData, SimulationStore } from '../simulationStore';
import { samePosition, type LatLng } from '../types';

/** "start" for the start row, "p" and the index for a waypoint row. */
export type RowKey = 'start' | `p${number}`;

/** A row's bookmark: it counts only while the row still shows the point it was made for. */
export interface RowMark {
  id: string;
  point: LatLng;
}

export interface MultiTeleportBookmarks {
  addPath(input: { name: string; startName: string; endName?: string; points: LatLng[] }): string;
  /** The single-point toggle of the teleport card: answers the id held afterwards. */
  togglePoint(heldId: string | null, point: LatLng, name: string): string | null;
  /** Whether a held bookmark still exists (the bookmark panel may delete it). */
  has(id: string): boolean;
}

export interface MultiTeleportPanelData {
  /** "Bookmark Path" was used for this list. */
  pathBookmarked: boolean;
  marks: Partial<Record<RowKey, RowMark>>;
}

export interface MultiTeleportPanelActions {
  /** "Start", "Next" and "Previous", each behind the continue warning while a cooldown runs. */
  start(): void;
  next(): void;
  prev(): void;
  /** The row's ×; the marks of the rows below move up with their points. */
  remove(index: number): void;
  /** The footer's × while navigating: asks first. */
  requestStop(): Promise<void>;
  /** `nameOf` gives the address text, or the coordinates when there is none. */
  bookmarkPath(nameOf: (p: LatLng) => string): void;
  toggleRowBookmark(key: RowKey, name: string): void;
  exportPath(): void;
  dispose(): void;
}

export type MultiTeleportPanelState = MultiTeleportPanelData & MultiTeleportPanelActions;
export type MultiTeleportPanel = StoreApi<MultiTeleportPanelState> & { gate: WarningGate };

export interface MultiTeleportPanelDeps {
  sim: SimulationStore;
  settings: SettingsStore;
  bookmarks?: MultiTeleportBookmarks | null;
  /** Resolves true on "Confirm". */
  confirm: (message: string) => Promise<boolean>;
  stopMessage: () => string;
  /** Writes the points as GPX waypoints. */
  exportGpx: (points: LatLng[]) => void;
  now?: () => number;
}

type PanelInputs = Pick<SimulationData, 'isMultiTeleportNavigating' | 'multiTeleportStartPoint' | 'map'>;

/** The start row's point: where navigation started, or the simulated position while editing. */
export const startRowPoint = (s: PanelInputs): LatLng | null =>
  s.isMultiTeleportNavigating ? s.multiTeleportStartPoint : s.map.simulatedMarker;

export function rowPoint(s: PanelInputs & Pick<SimulationData, 'routePoints'>, key: RowKey): LatLng | null {
  return key === 'start' ? startRowPoint(s) : (s.routePoints[Number(key.slice(1))] ?? null);
}

/** What the navigating footer offers: each button is on only where its action moves. */
export function navButtons(s: Pick<SimulationData, 'multiTeleportIndex' | 'multiTeleportStartPoint' | 'routePoints'>) {
  const i = s.multiTeleportIndex;
  return { prev: i > 0 || (i === 0 && s.multiTeleportStartPoint !== null), next: i < s.routePoints.length - 1 };
}

/** The bookmark "Bookmark Path" adds; null without waypoints. */
export function pathBookmark(points: readonly LatLng[], nameOf: (p: LatLng) => string) {
  if (points.length === 0) return null;
  const first = nameOf(points[0]);
  return {
    name: first,
    startName: first,
    ...(points.length >= 2 ? { endName: nameOf(points[points.length - 1]) } : {}),
    points: points.map((p) => ({ lat: p.lat, lng: p.lng })),
  };
}

/** Whether a row's toggle shows "Bookmarked". */
export function isRowBookmarked(
  panel: Pick<MultiTeleportPanelData, 'marks'>,
  s: PanelInputs & Pick<SimulationData, 'routePoints'>,
  key: RowKey,
  has: (id: string) => boolean,
): boolean {
  const mark = panel.marks[key];
  return !!mark && samePosition(mark.point, rowPoint(s, key)) && has(mark.id);
}

export function createMultiTeleportPanel(deps: MultiTeleportPanelDeps): MultiTeleportPanel {
  const { sim, settings, bookmarks = null, now = Date.now } = deps;
  const gate = createWarningGate({ sim, settings, now });
  let disposed = false;

  const store = createStore<MultiTeleportPanelState>()((set, get) => {
    const guarded = (action: () => void) => () => {
      if (!disposed) gate.getState().run(['continue'], action);
    };
    const has = (id: string) => bookmarks?.has(id) ?? true;
    const heldId = (key: RowKey) => (isRowBookmarked(get(), sim.getState(), key, has) ? get().marks[key]!.id : null);

    return {
      pathBookmarked: false,
      marks: {},

      start: guarded(() => sim.getState().startMultiTeleportNav()),
      next: guarded(() => sim.getState().goNextPoint()),
      prev: guarded(() => sim.getState().goPrevPoint()),
      remove(index) {
        const s = sim.getState();
        if (s.isMultiTeleportNavigating || index < 0 || index >= s.routePoints.length) return;
        const { start, ...rows } = get().marks;
        const marks: MultiTeleportPanelData['marks'] = start ? { start } : {};
        for (const [key, mark] of Object.entries(rows)) {
          const i = Number(key.slice(1));
          if (i !== index) marks[`p${i > index ? i - 1 : i}`] = mark;
        }
        set({ marks });
        s.removeRoutePoint(index);
      },
      async requestStop() {
        if (!sim.getState().isMultiTeleportNavigating) return;
        if (!(await deps.confirm(deps.stopMessage()))) return;
        if (!disposed) sim.getState().clearRoutePoints();
      },
      bookmarkPath(nameOf) {
        const input = pathBookmark(sim.getState().routePoints, nameOf);
        if (!bookmarks || !input || get().pathBookmarked) return;
        bookmarks.addPath(input);
        set({ pathBookmarked: true });
      },
      toggleRowBookmark(key, name) {
        const s = sim.getState();
        const point = rowPoint(s, key);
        if (!bookmarks || !point || s.isMultiTeleportNavigating) return;
        const id = bookmarks.togglePoint(heldId(key), point, name);
        const marks = { ...get().marks };
        if (id) marks[key] = { id, point: { lat: point.lat, lng: point.lng } };
        else delete marks[key];
        set({ marks });
      },
      exportPath() {
        const s = sim.getState();
        if (s.routePoints.length === 0) return;
        const e = startRowPoint(s);
        deps.exportGpx([...(e ? [e] : []), ...s.routePoints]);
      },
      dispose() {
        disposed = true;
        unsubscribe();
        gate.getState().dispose();
      },
    };
  });

  // An emptied list starts over: "Bookmark Path" may be used again and no row holds a bookmark.
  const unsubscribe = sim.subscribe(
    (s) => s.routePoints.length === 0,
    (empty) => {
      if (empty) store.setState({ pathBookmarked: false, marks: {} });
    },
  );

  return Object.assign(store, { gate });
}
