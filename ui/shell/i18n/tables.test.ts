import { describe, expect, it } from 'vitest';
import { LANGUAGE_CODES } from './languages';
import { ENGLISH, loadTable } from './tables';

const TABLES = import.meta.glob<Record<string, string>>('../../locales/*.json', { eager: true, import: 'default' });
const table = (code: string) => TABLES[`../../locales/${code}.json`];
const en = ENGLISH as Record<string, string>;
const translated = LANGUAGE_CODES.filter((c) => c !== 'en');
const placeholders = (text: string) => [...text.matchAll(/\{\{\s*(\w+)\s*\}\}/g)].map((m) => m[1]).sort();

describe('text tables', () => {
  it('loads each language\'s own table, English included, and refuses an unknown code', async () => {
    for (const code of LANGUAGE_CODES) expect(await loadTable(code)).toEqual(table(code));
    await expect(loadTable('xx' as never)).rejects.toThrow(/no text table/);
  });

  it('one table per language, and no stray table files', () => {
    const files = Object.keys(TABLES);
    expect(files.map((f) => f.replace(/^.*\/(\w+)\.json$/, '$1')).sort()).toEqual([...LANGUAGE_CODES].sort());
  });

  it.each(translated)('%s has exactly the English keys, in their order', (code) => {
    expect(Object.keys(table(code))).toEqual(Object.keys(en));
  });

  it.each(translated)('%s keeps every placeholder and invents none', (code) => {
    const wrong = Object.entries(table(code))
      .filter(([key, text]) => placeholders(text).join() !== placeholders(en[key]).join())
      .map(([key, text]) => `${key}: ${text}`);
    expect(wrong).toEqual([]);
  });

  it.each(translated)('%s has no empty texts', (code) => {
    const empty = Object.entries(table(code)).filter(([, text]) => !text || !text.trim());
    expect(empty).toEqual([]);
  });
});
