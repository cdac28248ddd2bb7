import type { LoopMode } from './frameStep';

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

function read(storage: Storage2 | null, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** Missing or unreadable values take their defaults; out-of-range numbers are brought into range. */
export function readRoutePrefs(storage: Storage2 | null): RoutePrefs {
  const speedText = read(storage, ROUTE_PREF_KEYS.speed);
  const speed = speedText === null ? NaN : Number(speedText);
  return {
    speed: Number.isFinite(speed) && speed !== 0 ? clampRouteSpeed(speed) : 1.4,
    loopCount: parseLoopCount(read(storage, ROUTE_PREF_KEYS.loopCount)),
    loopMode: read(storage, ROUTE_PREF_KEYS.loopMode) === 'circular' ? 'circular' : 'roundTrip',
    realistic: read(storage, ROUTE_PREF_KEYS.realistic) === 'true',
    planning: read(storage, ROUTE_PREF_KEYS.planning) !== 'false',
  };
}

export function writeRoutePref<K extends keyof RoutePrefs>(storage: Storage2 | null, key: K, value: RoutePrefs[K], log: Pick<Console, 'warn'> = console): void {
  try {
    storage?.setItem(ROUTE_PREF_KEYS[key], String(value));
  } catch (err) {
    log.warn(`[RoutePanel] "${ROUTE_PREF_KEYS[key]}" not saved:`, String((err as { message?: unknown })?.message ?? err));
  }
}
