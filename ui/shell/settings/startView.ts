import type { LatLng } from '../../simulation/types';
import { asPoint, readJson } from '../storage/stored';
import type { SettingsRecord } from './settingsStore';

/** The last simulated position, for "Restore Last Position". */
export const LAST_POSITION_KEY = 'last_position';

export const MIN_DEFAULT_ZOOM = 3;
export const MAX_DEFAULT_ZOOM = 20;

type Settings = Pick<SettingsRecord, 'defaultCenter' | 'defaultZoom' | 'restoreLastPosition'>;

const isPoint = (p: unknown): p is LatLng =>
  typeof p === 'object' &&
  p !== null &&
  Number.isFinite((p as LatLng).lat) &&
  Number.isFinite((p as LatLng).lng) &&
  Math.abs((p as LatLng).lat) <= 90;

export function readLastPosition(storage: Pick<Storage, 'getItem'> | null): LatLng | null {
  const stored = readJson(storage, LAST_POSITION_KEY);
  return stored.kind === 'value' ? asPoint(stored.value) : null;
}

/** Where the map opens: the last position when asked for and known, else the default location. */
export function startView(settings: Settings, last: LatLng | null, fallback: LatLng): { center: LatLng; zoom: number } {
  const center = settings.restoreLastPosition && last ? last : isPoint(settings.defaultCenter) ? settings.defaultCenter : fallback;
  const zoom = Number.isFinite(settings.defaultZoom)
    ? Math.min(MAX_DEFAULT_ZOOM, Math.max(MIN_DEFAULT_ZOOM, Math.round(settings.defaultZoom)))
    : 13;
  return { center: { lat: center.lat, lng: center.lng }, zoom };
}

/**
 * Keeps the simulated position under LAST_POSITION_KEY. Routes move it every
 * frame, so writes are spaced by `intervalMs`, with the latest one always written.
 */
export function keepLastPosition(
  subscribe: (listener: (p: LatLng | null) => void) => () => void,
  storage: Pick<Storage, 'setItem'> | null,
  intervalMs = 1000,
): () => void {
  let pending: LatLng | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;
  const flush = () => {
    timer = null;
    if (!pending) return;
    try {
      storage?.setItem(LAST_POSITION_KEY, JSON.stringify({ lat: pending.lat, lng: pending.lng }));
    } catch {
      // Losing the last position only means the next start uses the default location.
    }
    pending = null;
  };
  const unsubscribe = subscribe((p) => {
    if (!p) return;
    pending = p;
    timer ??= setTimeout(flush, intervalMs);
  });
  const onHide = () => {
    if (timer) clearTimeout(timer);
    flush();
  };
  globalThis.addEventListener?.('pagehide', onHide);
  return () => {
    unsubscribe();
    globalThis.removeEventListener?.('pagehide', onHide);
    onHide();
  };
}
