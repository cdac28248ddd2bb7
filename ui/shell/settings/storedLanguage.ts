/** Where the settings record is stored. */
export const SETTINGS_STORAGE_KEY = 'gps_settings';

/**
 * The language kept in the stored settings record, or null when there is none
 * (no record, not JSON, no non-empty `language`). Localisation reads it before
 * the settings store exists; the system's language is deliberately never consulted.
 */
export function storedLanguage(storage: Pick<Storage, 'getItem'> | null | undefined): string | null {
  let text: string | null = null;
  try {
    text = storage?.getItem(SETTINGS_STORAGE_KEY) ?? null;
  } catch {
    return null;
  }
  if (text == null) return null;
  try {
    const record: unknown = JSON.parse(text);
    if (record && typeof record === 'object' && !Array.isArray(record)) {
      const language = (record as { language?: unknown }).language;
      if (typeof language === 'string' && language !== '') return language;
    }
  } catch {
    // unreadable record: no stored language
  }
  return null;
}
