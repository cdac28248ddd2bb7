import en from '../../locales/en.json';
import ja from '../../locales/ja.json';
import ko from '../../locales/ko.json';
import es from '../../locales/es.json';
import pt from '../../locales/pt.json';
import fr from '../../locales/fr.json';
import de from '../../locales/de.json';
import ru from '../../locales/ru.json';
import ar from '../../locales/ar.json';
import vi from '../../locales/vi.json';
import th from '../../locales/th.json';
import type { LanguageCode } from './languages';

/** Every text key of the UI; a misspelt key fails the type check. */
export type TranslationKey = keyof typeof en;

export type TextTable = Partial<Record<TranslationKey, string>>;

/** English is the source of the key set; every other table has the same keys. */
export const TABLES: Record<LanguageCode, TextTable> = { en, ja, ko, es, pt, fr, de, ru, ar, vi, th };
