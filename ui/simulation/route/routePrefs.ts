import { readStoredBoolean, readStoredChoice, readStoredNumber } from '../../shell/storage/stored';
import type { LoopMode } from './frameStep';

const LOOP_MODES: readonly LoopMode[] = ['roundTrip', 'circular'];

export const ROUTE_PREF_KEYS = {
  speed: 'route_speed',
  loopCount: 'route_loop_count',
  loopMode: 'route_loop_mode',
  realistic: 'route_realistic',
  planning: 'route_planning',
} as const;

export interface RoutePrefs {
  /** m/s, 0.5..40 in steps of 0.1. */
  speed: number;
  /** 1..99 */
  loopCount: number;
  loopMode: LoopMode;
  realistic: boolean;
  planning: boolean;
}

export const ROUTE_SPEED_MIN = 0.5;
export const ROUTE_SPEED_MAX = 40;
export const LOOP_COUNT_MAX = 99;

type Storage2 = Pick<Storage, 'getItem' | 'setItem'>;

export const clampRouteSpeed = (v: number) => Math.min(ROUTE_SPEED_MAX, Math.max(ROUTE_SPEED_MIN, Math.round(v * 10) / 10));

/** Text that is not a number becomes 1; whole passes, 1..99. */
export function parseLoopCount(text: string | number | null | undefined): number {
  const n = Math.trunc(Number(text));
  if (text === null || text === undefined || text === '' || !Number.isFinite(n) || n === 0) return 1;
  return Math.min(LOOP_COUNT_MAX, Math.max(1, n));
}

/** Missing or unreadable values take their defaults; out-of-range numbers are brought into range. */
export function readRoutePrefs(storage: Storage2 | null): RoutePrefs {
  return {
    // A stored 0 reads as no value: the default, not the slowest.
    speed: clampRouteSpeed(readStoredNumber(storage, ROUTE_PREF_KEYS.speed, 0) || 1.4),
    loopCount: parseLoopCount(readStoredNumber(storage, ROUTE_PREF_KEYS.loopCount, 1)),
    loopMode: readStoredChoice(storage, ROUTE_PREF_KEYS.loopMode, LOOP_MODES, 'roundTrip'),
    realistic: readStoredBoolean(storage, ROUTE_PREF_KEYS.realistic, false),
    planning: readStoredBoolean(storage, ROUTE_PREF_KEYS.planning, true),
  };
}

export function writeRoutePref<K extends keyof RoutePrefs>(storage: Storage2 | null, key: K, value: RoutePrefs[K], log: Pick<Console, 'warn'> = console): void {
  try {
    storage?.setItem(ROUTE_PREF_KEYS[key], String(value));
  } catch (err) {
    log.warn(`[RoutePanel] "${ROUTE_PREF_KEYS[key]}" not saved:`, String((err as { message?: unknown })?.message ?? err));
  }
}
