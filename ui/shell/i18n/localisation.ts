import i18next, { type i18n as I18n } from 'i18next';
import { applyTextDirection, initialLanguage, resolveLanguage, type LanguageCode } from './languages';
import { ENGLISH, loadTable as loadBundledTable, type LoadTable, type TextTable, type TranslationKey } from './tables';

export type TranslateValues = Record<string, string | number | boolean | null | undefined>;
export type TranslateFn = (key: TranslationKey, values?: TranslateValues) => string;

export interface Localisation {
  readonly i18n: I18n;
  /** Active language's text, else English, else the key; {{name}} filled in as plain text. */
  translate: TranslateFn;
  language(): LanguageCode;
  /** Settles once the start-up language's texts are in (English meanwhile, and if they cannot be loaded). */
  readonly ready: Promise<void>;
  /**
   * Unsupported codes become English. The language's table is loaded first (rejects, leaving the
   * language as it was, when it cannot be); texts switch, then the direction follows the announcement.
   */
  changeLanguage(code: string): Promise<void>;
  /** Called with the new code after every switch; returns the unsubscribe function. */
  onLanguageChanged(handler: (code: LanguageCode) => void): () => void;
}

export interface LocalisationDeps {
  /** Where the settings record lives; only its `language` is read. */
  storage?: Pick<Storage, 'getItem'> | null;
  doc?: Document | null;
  /** English, always there: the fallback. */
  english?: TextTable;
  /** Loads another language's table; tests pass incomplete ones to see the fallback. */
  loadTable?: LoadTable;
}

export function createLocalisation({ storage = null, doc = null, english = ENGLISH, loadTable = loadBundledTable }: LocalisationDeps = {}): Localisation {
  const lng = initialLanguage(storage);
  const instance = i18next.createInstance();
  void instance.init({
    // Only English now; the start-up language's table follows (`ready`), the others when chosen.
    resources: { en: { translation: english } },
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
  const tables = new Map<LanguageCode, Promise<void>>([['en', Promise.resolve()]]);
  const ensureTable = (code: LanguageCode) => {
    let pending = tables.get(code);
    if (!pending) {
      pending = loadTable(code).then(
        (table) => void instance.addResourceBundle(code, 'translation', table),
        (err: unknown) => {
          // Forgotten, so that choosing the language again tries again.
          tables.delete(code);
          throw err;
        },
      );
      tables.set(code, pending);
    }
    return pending;
  };
  const ready = ensureTable(lng).catch(() => undefined);
  if (doc) {
    applyTextDirection(lng, doc);
    instance.on('languageChanged', (code: string) => applyTextDirection(code, doc));
  }

  return {
    i18n: instance,
    translate: (key, values) => instance.t(key, values ?? {}) as string,
    language: () => resolveLanguage(instance.language),
    ready,
    async changeLanguage(code) {
      const next = resolveLanguage(code);
      await ensureTable(next);
      await instance.changeLanguage(next);
    },
    onLanguageChanged(handler) {
      const h = (code: string) => handler(resolveLanguage(code));
      instance.on('languageChanged', h);
      return () => instance.off('languageChanged', h);
    },
  };
}
