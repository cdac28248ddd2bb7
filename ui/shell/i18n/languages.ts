import { storedLanguage } from '../settings/storedLanguage';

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

/** The language the UI starts in. */
export function initialLanguage(storage: Pick<Storage, 'getItem'> | null | undefined): LanguageCode {
  return resolveLanguage(storedLanguage(storage));
}
