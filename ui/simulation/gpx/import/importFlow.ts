import { createStore, type StoreApi } from 'zustand/vanilla';
import type { ImportedTrack } from '../../route/trackHandOver';
import type { LatLng } from '../../types';
import type { WaypointMode } from './loadInto';
import { GpxReadError, type GpxDocument, type GpxErrorCode } from './readGpx';
import { trackFrom, type LineChoice } from './tracks';

/** Waypoints beyond this are too many for a list of jumps or stops. */
export const MAX_WAYPOINTS = 1000;
/** A read that takes longer than this shows its progress. */
export const PROGRESS_DELAY_MS = 500;

export type ImportView =
  | { kind: 'closed' }
  | { kind: 'reading'; fileName: string; fraction: number; showProgress: boolean }
  | { kind: 'chooseLine'; fileName: string; doc: GpxDocument }
  | { kind: 'waypoints'; fileName: string; doc: GpxDocument }
  | { kind: 'error'; code: GpxErrorCode; detail: Record<string, number> };

export interface GpxImportState {
  view: ImportView;
  /** Reads the file and goes on to what it holds; nothing changes for a file that cannot be used. */
  importFile(file: File): Promise<void>;
  chooseLine(choice: LineChoice): Promise<void>;
  chooseWaypoints(mode: WaypointMode): Promise<void>;
  close(): void;
}

export type GpxImport = StoreApi<GpxImportState>;

export interface GpxImportDeps {
  read(file: File, onProgress: (fraction: number) => void): Promise<GpxDocument>;
  /** Resolve false when the user kept the run under way. */
  loadTrack(track: ImportedTrack): Promise<boolean>;
  loadWaypoints(mode: WaypointMode, points: LatLng[]): Promise<boolean>;
  setTimer?: (fn: () => void, ms: number) => void;
  log?: Pick<Console, 'warn'>;
}

const CLOSED: ImportView = { kind: 'closed' };

export function createGpxImport(deps: GpxImportDeps): GpxImport {
  const { setTimer = (fn, ms) => void setTimeout(fn, ms), log = console } = deps;
  /** Bumped by every new file and by closing, so a late read changes nothing. */
  let generation = 0;

  return createStore<GpxImportState>()((set, get) => {
    const fail = (err: unknown) => {
      const e = err instanceof GpxReadError ? err : new GpxReadError('unreadable');
      if (!(err instanceof GpxReadError)) log.warn('[GpxImport] read failed:', String((err as { message?: unknown })?.message ?? err));
      set({ view: { kind: 'error', code: e.code, detail: e.detail } });
    };

    const loadLine = async (doc: GpxDocument, choice: LineChoice, fileName: string) => {
      set({ view: CLOSED });
      await deps.loadTrack(trackFrom(doc, choice, fileName));
    };

    return {
      view: CLOSED,
      async importFile(file) {
        const mine = ++generation;
        set({ view: { kind: 'reading', fileName: file.name, fraction: 0, showProgress: false } });
        setTimer(() => {
          const v = get().view;
          if (mine === generation && v.kind === 'reading') set({ view: { ...v, showProgress: true } });
        }, PROGRESS_DELAY_MS);
        let doc: GpxDocument;
        try {
          doc = await deps.read(file, (fraction) => {
            const v = get().view;
            if (mine === generation && v.kind === 'reading') set({ view: { ...v, fraction } });
          });
        } catch (err) {
          if (mine === generation) fail(err);
          return;
        }
        if (mine !== generation) return;
        if (doc.lines.length === 1) return loadLine(doc, 0, file.name);
        if (doc.lines.length > 1) return set({ view: { kind: 'chooseLine', fileName: file.name, doc } });
        if (doc.waypoints.length > MAX_WAYPOINTS) return fail(new GpxReadError('tooManyWaypoints', { count: doc.waypoints.length }));
        set({ view: { kind: 'waypoints', fileName: file.name, doc } });
      },
      async chooseLine(choice) {
        const v = get().view;
        if (v.kind !== 'chooseLine') return;
        if (choice !== 'all' && !v.doc.lines[choice]) return;
        await loadLine(v.doc, choice, v.fileName);
      },
      async chooseWaypoints(mode) {
        const v = get().view;
        if (v.kind !== 'waypoints') return;
        set({ view: CLOSED });
        await deps.loadWaypoints(
          mode,
          v.doc.waypoints.map((p) => ({ lat: p.lat, lng: p.lng })),
        );
      },
      close() {
        generation++;
        set({ view: CLOSED });
      },
    };
  });
}
