/**
 * Reading what the UI persisted. Stored data may be anything: written by an
 * older version, edited by hand, cut short by a full disk. Every reader here
 * checks the type (and range) of each member and gives the caller's default
 * for a member that does not fit, so one bad member never costs the rest.
 */
import { devicePoint } from '../../simulation/geo';
import type { LatLng } from '../../simulation/types';

export type StorageReader = Pick<Storage, 'getItem'>;
export type StorageWriter = Pick<Storage, 'getItem' | 'setItem'>;

/** Where a record that cannot be read at all is copied before anything replaces it. */
export const unreadableKey = (key: string) => `${key}.unreadable`;

export const isPlainObject = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

/** The stored text, or null when there is none or the storage refuses to be read. */
export function readText(storage: StorageReader | null | undefined, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export type StoredJson = { kind: 'absent' } | { kind: 'value'; value: unknown } | { kind: 'unreadable'; text: string };

/** Stored text as JSON; text that is not JSON comes back as unreadable. */
export function parseStored(text: string | null): StoredJson {
  if (text == null) return { kind: 'absent' };
  try {
    return { kind: 'value', value: JSON.parse(text) as unknown };
  } catch {
    return { kind: 'unreadable', text };
  }
}

/** The stored JSON value under `key`. */
export const readJson = (storage: StorageReader | null | undefined, key: string): StoredJson => parseStored(readText(storage, key));

/** Copies unreadable text under `unreadableKey(key)`; false when the storage refused. */
export function keepAside(storage: Pick<Storage, 'setItem'> | null | undefined, key: string, text: string): boolean {
  try {
    storage?.setItem(unreadableKey(key), text);
    return true;
  } catch {
    return false;
  }
}

// --- members ----------------------------------------------------------------

export interface Range {
  min?: number;
  max?: number;
}

const inRange = (n: number, { min = -Infinity, max = Infinity }: Range = {}) => n >= min && n <= max;

export const asNumber = (v: unknown, fallback: number, range?: Range): number =>
  typeof v === 'number' && Number.isFinite(v) && inRange(v, range) ? v : fallback;

export const asInteger = (v: unknown, fallback: number, range?: Range): number =>
  Number.isInteger(v) && inRange(v as number, range) ? (v as number) : fallback;

export const asBoolean = (v: unknown, fallback: boolean): boolean => (typeof v === 'boolean' ? v : fallback);

export const asString = (v: unknown, fallback: string): string => (typeof v === 'string' ? v : fallback);

export const asOneOf = <T extends string>(v: unknown, options: readonly T[], fallback: T): T =>
  options.includes(v as T) ? (v as T) : fallback;

/**
 * A stored point: two finite numbers with the latitude in −90…90. A longitude
 * outside −180…180 (a map panned across the date line) is wrapped: the same place.
 */
export function asPoint(v: unknown): LatLng | null {
  if (!isPlainObject(v)) return null;
  const { lat, lng } = v;
  return typeof lat === 'number' && typeof lng === 'number' ? devicePoint({ lat, lng }) : null;
}

/** A list of points, or null when the value is not a list or any of its points is unusable. */
export function asPoints(v: unknown): LatLng[] | null {
  if (!Array.isArray(v)) return null;
  const out: LatLng[] = [];
  for (const item of v) {
    const p = asPoint(item);
    if (!p) return null;
    out.push(p);
  }
  return out;
}

export type MemberReaders<T> = { [K in keyof T]: (value: unknown, fallback: T[K]) => T[K] };

/**
 * A group of members read one by one over its defaults: a missing member or
 * one its reader refuses takes the default; members no reader knows (written
 * by a newer version) are kept. A stored value that is not an object gives
 * the defaults.
 */
export function readMembers<T extends object>(stored: unknown, defaults: T, readers: MemberReaders<T>): T {
  const source = isPlainObject(stored) ? stored : {};
  const out = { ...defaults, ...source } as T;
  for (const key of Object.keys(readers) as (keyof T & string)[]) out[key] = readers[key](source[key], defaults[key]);
  return out;
}

// --- values kept as text under their own key ---------------------------------

/** A number kept as text: missing, not a finite number or out of range gives the fallback. */
export function readStoredNumber(storage: StorageReader | null | undefined, key: string, fallback: number, range?: Range): number {
  const text = readText(storage, key);
  if (text == null || text.trim() === '') return fallback;
  return asNumber(Number(text), fallback, range);
}

/** "true" or "false"; anything else gives the fallback. */
export function readStoredBoolean(storage: StorageReader | null | undefined, key: string, fallback: boolean): boolean {
  const text = readText(storage, key);
  return text === 'true' ? true : text === 'false' ? false : fallback;
}

/** One of `options`, kept as its text; anything else gives the fallback. */
export function readStoredChoice<T extends string>(
  storage: StorageReader | null | undefined,
  key: string,
  options: readonly T[],
  fallback: T,
): T {
  return asOneOf(readText(storage, key), options, fallback);
}
