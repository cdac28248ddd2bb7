import en from '../../locales/en.json';
import type { LanguageCode } from './languages';

/** Every text key of the UI; a misspelt key fails the type check. */
export type TranslationKey = keyof typeof en;

export type TextTable = Partial<Record<TranslationKey, string>>;

/** English is the source of the key set and the fallback, so it is part of the start-up bundle. */
export const ENGLISH: TextTable = en;

// Every other language is a chunk of its own, loaded when it is chosen.
const OTHERS = import.meta.glob<TextTable>(['../../locales/*.json', '!../../locales/en.json'], { import: 'default' });

export type LoadTable = (code: LanguageCode) => Promise<TextTable>;

export const loadTable: LoadTable = (code) => {
  if (code === 'en') return Promise.resolve(ENGLISH);
  const load = OTHERS[`../../locales/${code}.json`];
  return load ? load() : Promise.reject(new Error(`no text table for "${code}"`));
};
