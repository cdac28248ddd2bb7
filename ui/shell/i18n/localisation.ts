import i18next, { type i18n as I18n } from 'i18next';
import { applyTextDirection, initialLanguage, resolveLanguage, type LanguageCode } from './languages';
import { TABLES, type TextTable, type TranslationKey } from './tables';

export type TranslateValues = Record<string, string | number | boolean | null | undefined>;
export type TranslateFn = (key: TranslationKey, values?: TranslateValues) => string;

export interface Localisation {
  readonly i18n: I18n;
  /** Active language's text, else English, else the key; {{name}} filled in as plain text. */
  translate: TranslateFn;
  language(): LanguageCode;
  /** Unsupported codes become English. Texts switch first, then the direction follows the announcement. */
  changeLanguage(code: string): Promise<void>;
  /** Called with the new code after every switch; returns the unsubscribe function. */
  onLanguageChanged(handler: (code: LanguageCode) => void): () => void;
}

export interface LocalisationDeps {
  /** Where the settings record lives; only its `language` is read. */
  storage?: Pick<Storage, 'getItem'> | null;
  doc?: Document | null;
  /** The text tables; tests pass incomplete ones to see the fallback. */
  tables?: Record<string, TextTable>;
}

export function createLocalisation({ storage = null, doc = null, tables = TABLES }: LocalisationDeps = {}): Localisation {
  const lng = initialLanguage(storage);
  const instance = i18next.createInstance();
  void instance.init({
    resources: Object.fromEntries(Object.entries(tables).map(([code, table]) => [code, { translation: table }])),
    lng,
    fallbackLng: 'en',
    // Keys are flat dotted names ("titlebar.theme" and "titlebar.theme.system" both exist).
    keySeparator: false,
    nsSeparator: false,
    interpolation: { escapeValue: false },
    returnNull: false,
    returnEmptyString: false,
    initAsync: false,
  });
  if (doc) {
    applyTextDirection(lng, doc);
    instance.on('languageChanged', (code: string) => applyTextDirection(code, doc));
  }

  return {
    i18n: instance,
    translate: (key, values) => instance.t(key, values ?? {}) as string,
    language: () => resolveLanguage(instance.language),
    async changeLanguage(code) {
      await instance.changeLanguage(resolveLanguage(code));
    },
    onLanguageChanged(handler) {
      const h = (code: string) => handler(resolveLanguage(code));
      instance.on('languageChanged', h);
      return () => instance.off('languageChanged', h);
    },
  };
}
