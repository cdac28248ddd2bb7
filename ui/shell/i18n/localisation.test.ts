import { describe, expect, it } from 'vitest';
import { createLocalisation } from './localisation';
import { storedLanguage } from '../settings/storedLanguage';
import { resolveLanguage } from './languages';
import type { TextTable } from './tables';
import ja from '../../locales/ja.json';

const storageWith = (text: string | null) => ({ getItem: () => text });
const record = (language: unknown) => JSON.stringify({ theme: 'dark', language });

function freshDoc() {
  return document.implementation.createHTMLDocument('t');
}

describe('start-up language', () => {
  it.each([
    ['no record', null, 'en'],
    ['not JSON', '{oops', 'en'],
    ['empty language', record(''), 'en'],
    ['unsupported code', record('xx'), 'en'],
    ['non-text language', record(7), 'en'],
    ['stored Japanese', record('ja'), 'ja'],
    ['stored Arabic', record('ar'), 'ar'],
  ])('%s → %s', (_name, text, expected) => {
    const doc = freshDoc();
    const loc = createLocalisation({ storage: storageWith(text), doc });
    expect(loc.language()).toBe(expected);
    expect(doc.documentElement.lang).toBe(expected);
    expect(doc.documentElement.dir).toBe(expected === 'ar' ? 'rtl' : 'ltr');
  });

  it('never consults the system language', () => {
    const nav = Object.getOwnPropertyDescriptor(Navigator.prototype, 'language');
    Object.defineProperty(navigator, 'language', { value: 'fr-FR', configurable: true });
    try {
      expect(createLocalisation({ storage: storageWith(null) }).language()).toBe('en');
    } finally {
      delete (navigator as { language?: string }).language;
      if (nav) Object.defineProperty(Navigator.prototype, 'language', nav);
    }
  });

  it('reads only a non-empty text language from an object record', () => {
    expect(storedLanguage(storageWith('["ja"]'))).toBeNull();
    expect(storedLanguage(storageWith('null'))).toBeNull();
    expect(storedLanguage({ getItem: () => { throw new Error('denied'); } })).toBeNull();
    expect(storedLanguage(storageWith(record('xx')))).toBe('xx');
  });
});

describe('lookup', () => {
  it('fills placeholders as plain text, without escaping', () => {
    const loc = createLocalisation();
    expect(loc.translate('about.version', { version: '<b>1 & 2</b>' })).toBe('Version <b>1 & 2</b>');
    expect(loc.translate('bookmark.count', { count: 1 })).toBe('1 bookmarks');
  });

  it('falls back to English, then to the key itself', async () => {
    const { 'update.later': _gone, ...incomplete } = ja;
    const loc = createLocalisation({ storage: storageWith(record('ja')), loadTable: async () => incomplete });
    await loc.ready;
    const en = createLocalisation();
    expect(loc.translate('mode.teleport')).not.toBe(en.translate('mode.teleport'));
    expect(loc.translate('update.later')).toBe('Later');
    // @ts-expect-error an unknown key is a type error, and shows as itself at run time
    expect(loc.translate('no.such.key')).toBe('no.such.key');
    await loc.changeLanguage('en');
    expect(loc.language()).toBe('en');
  });
});

describe('loading the tables', () => {
  const loader = (fail: string[] = []) => {
    const asked: string[] = [];
    const loadTable = async (code: string): Promise<TextTable> => {
      asked.push(code);
      if (fail.includes(code)) throw new Error(`${code} unavailable`);
      return { 'mode.teleport': `teleport in ${code}` };
    };
    return { asked, loadTable };
  };

  it('loads only the start-up language\'s table, and each other one once, when it is chosen', async () => {
    const { asked, loadTable } = loader();
    const loc = createLocalisation({ storage: storageWith(record('de')), loadTable });
    await loc.ready;
    expect(asked).toEqual(['de']);
    expect(loc.translate('mode.teleport')).toBe('teleport in de');
    await loc.changeLanguage('fr');
    expect(loc.translate('mode.teleport')).toBe('teleport in fr');
    await loc.changeLanguage('de');
    await loc.changeLanguage('en');
    await loc.changeLanguage('fr');
    expect(asked).toEqual(['de', 'fr']);
    expect(createLocalisation({ loadTable }).translate('mode.teleport')).toBe('Teleport');
    expect(asked).toEqual(['de', 'fr']);
  });

  it('a table that cannot be loaded leaves the language as it was, and is tried again next time', async () => {
    const { asked, loadTable } = loader(['ko']);
    const start = createLocalisation({ storage: storageWith(record('ko')), loadTable });
    await start.ready;
    // Texts stay English until the table comes.
    expect(start.translate('mode.teleport')).toBe('Teleport');
    const loc = createLocalisation({ loadTable });
    await expect(loc.changeLanguage('ko')).rejects.toThrow('ko unavailable');
    expect(loc.language()).toBe('en');
    await expect(loc.changeLanguage('ko')).rejects.toThrow();
    expect(asked).toEqual(['ko', 'ko', 'ko']);
  });
});

describe('switching the language', () => {
  it('re-applies the direction after the switch and announces the new code', async () => {
    const doc = freshDoc();
    const loc = createLocalisation({ doc });
    const seen: string[] = [];
    const off = loc.onLanguageChanged((code) => seen.push(`${code}:${doc.documentElement.dir}`));
    await loc.changeLanguage('ar');
    expect([doc.documentElement.dir, doc.documentElement.lang]).toEqual(['rtl', 'ar']);
    await loc.changeLanguage('de');
    expect([doc.documentElement.dir, doc.documentElement.lang]).toEqual(['ltr', 'de']);
    await loc.changeLanguage('xx');
    off();
    await loc.changeLanguage('ar');
    expect(seen).toEqual(['ar:rtl', 'de:ltr', 'en:ltr']);
  });

  it('resolveLanguage keeps only the 11 codes', () => {
    expect(['en', 'th', 'ar', 'EN', 'en-US', '', undefined, null].map(resolveLanguage)).toEqual([
      'en', 'th', 'ar', 'en', 'en', 'en', 'en', 'en',
    ]);
  });
});
