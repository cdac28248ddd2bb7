import { asString, isPlainObject, readJson } from '../storage/stored';

/** Where the settings record is stored. */
export const SETTINGS_STORAGE_KEY = 'gps_settings';

/**
 * The language kept in the stored settings record, or null when there is none
 * (no record, not JSON, no non-empty `language`). Localisation reads it before
 * the settings store exists; the system's language is deliberately never consulted.
 */
export function storedLanguage(storage: Pick<Storage, 'getItem'> | null | undefined): string | null {
  const read = readJson(storage, SETTINGS_STORAGE_KEY);
  if (read.kind !== 'value' || !isPlainObject(read.value)) return null;
  return asString(read.value.language, '') || null;
}
