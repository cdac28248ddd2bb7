import { describe, expect, it } from 'vitest';
import { LANGUAGE_CODES } from './languages';
import { TABLES } from './tables';

const en = TABLES.en as Record<string, string>;
const translated = LANGUAGE_CODES.filter((c) => c !== 'en');
const placeholders = (text: string) => [...text.matchAll(/\{\{\s*(\w+)\s*\}\}/g)].map((m) => m[1]).sort();

describe('text tables', () => {
  it('one table per language, and no stray table files', () => {
    const files = Object.keys(import.meta.glob('../../locales/*.json'));
    expect(files.map((f) => f.replace(/^.*\/(\w+)\.json$/, '$1')).sort()).toEqual([...LANGUAGE_CODES].sort());
  });

  it.each(translated)('%s has exactly the English keys, in their order', (code) => {
    expect(Object.keys(TABLES[code])).toEqual(Object.keys(en));
  });

  it.each(translated)('%s keeps every placeholder and invents none', (code) => {
    const wrong = Object.entries(TABLES[code] as Record<string, string>)
      .filter(([key, text]) => placeholders(text).join() !== placeholders(en[key]).join())
      .map(([key, text]) => `${key}: ${text}`);
    expect(wrong).toEqual([]);
  });

  it.each(translated)('%s has no empty texts', (code) => {
    const empty = Object.entries(TABLES[code] as Record<string, string>).filter(([, text]) => !text || !text.trim());
    expect(empty).toEqual([]);
  });
});
