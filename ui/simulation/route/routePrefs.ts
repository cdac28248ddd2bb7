import { readStoredBoolean, readStoredChoice, readStoredNumber } from '../../shell/storage/stored';
import type { LoopMode } from './frameStep';

const LOOP_MODES: readonly LoopMode[] = ['roundTrip', 'circular'];

/** What every run along points is set up with. */
export interface RunPrefs {
  /** m/s, 0.5..40 in steps of 0.1. */
  speed: number;
  /** 1..99 */
  loopCount: number;
  loopMode: LoopMode;
  realistic: boolean;
}

export interface RoutePrefs extends RunPrefs {
  planning: boolean;
}

/** Each panel keeps its run preferences under its own keys. */
export type RunPrefKeys = Record<keyof RunPrefs, string>;

export const ROUTE_PREF_KEYS = {
  speed: 'route_speed',
  loopCount: 'route_loop_count',
  loopMode: 'route_loop_mode',
  realistic: 'route_realistic',
  planning: 'route_planning',
} as const;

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
export function readRunPrefs(storage: Storage2 | null, keys: RunPrefKeys): RunPrefs {
  return {
    // A stored 0 reads as no value: the default, not the slowest.
    speed: clampRouteSpeed(readStoredNumber(storage, keys.speed, 0) || 1.4),
    loopCount: parseLoopCount(readStoredNumber(storage, keys.loopCount, 1)),
    loopMode: readStoredChoice(storage, keys.loopMode, LOOP_MODES, 'roundTrip'),
    realistic: readStoredBoolean(storage, keys.realistic, false),
  };
}

export function readRoutePrefs(storage: Storage2 | null): RoutePrefs {
  return { ...readRunPrefs(storage, ROUTE_PREF_KEYS), planning: readStoredBoolean(storage, ROUTE_PREF_KEYS.planning, true) };
}

/** Writes one preference as text; a refusing storage costs only a console line (`prefix` names the panel). */
export function writePref<K extends string>(
  storage: Storage2 | null,
  keys: Record<K, string>,
  key: K,
  value: string | number | boolean,
  log: Pick<Console, 'warn'> = console,
  prefix = '[RoutePanel]',
): void {
  try {
    storage?.setItem(keys[key], String(value));
  } catch (err) {
    log.warn(`${prefix} "${keys[key]}" not saved:`, String((err as { message?: unknown })?.message ?? err));
  }
}

export function writeRoutePref<K extends keyof RoutePrefs>(storage: Storage2 | null, key: K, value: RoutePrefs[K], log: Pick<Console, 'warn'> = console): void {
  writePref(storage, ROUTE_PREF_KEYS, key, value, log);
}
