/** The supported interface languages, in the order every language list shows them. */
export const LANGUAGES = [
  { code: 'en', name: 'English' },
  { code: 'ja', name: '日本語' },
  { code: 'ko', name: '한국어' },
  { code: 'es', name: 'Español' },
  { code: 'pt', name: 'Português' },
  { code: 'fr', name: 'Français' },
  { code: 'de', name: 'Deutsch' },
  { code: 'ru', name: 'Русский' },
  { code: 'ar', name: 'العربية' },
  { code: 'vi', name: 'Tiếng Việt' },
  { code: 'th', name: 'ไทย' },
] as const;

export type LanguageCode = (typeof LANGUAGES)[number]['code'];

export const LANGUAGE_CODES: readonly LanguageCode[] = LANGUAGES.map((l) => l.code);

export const DEFAULT_LANGUAGE: LanguageCode = 'en';

const RTL_LANGUAGES: ReadonlySet<string> = new Set<LanguageCode>(['ar']);

/** The settings record's storage key; localisation reads its `language` before the settings store exists. */
export const SETTINGS_STORAGE_KEY = 'gps_settings';

export function isLanguageCode(code: unknown): code is LanguageCode {
  return typeof code === 'string' && (LANGUAGE_CODES as readonly string[]).includes(code);
}

/** Any value that is not one of the 11 codes becomes English. */
export function resolveLanguage(code: unknown): LanguageCode {
  return isLanguageCode(code) ? code : DEFAULT_LANGUAGE;
}

export function isRtl(code: string): boolean {
  return RTL_LANGUAGES.has(code);
}

export function applyTextDirection(code: string, doc: Document = document): void {
  const root = doc.documentElement;
  root.dir = isRtl(code) ? 'rtl' : 'ltr';
  root.lang = code;
}

/**
 * The language kept in the stored settings record, or null when there is none
 * (no record, not JSON, no non-empty `language`). The system's language is
 * deliberately never consulted.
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

/** The language the UI starts in. */
export function initialLanguage(storage: Pick<Storage, 'getItem'> | null | undefined): LanguageCode {
  return resolveLanguage(storedLanguage(storage));
}
