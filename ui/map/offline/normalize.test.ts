import { describe, expect, it } from 'vitest';
import { normalizeName } from './normalize.mjs';

describe('normalizeName', () => {
  it.each([
    ['São Paulo', 'sao paulo'],
    ['sao-paulo', 'sao paulo'],
    ["Xi'an", 'xian'],
    ['Xi’an', 'xian'],
    ['Łódź', 'lodz'],
    ['Straße', 'strasse'],
    ['Saint-Étienne', 'saint etienne'],
    ['  New   York ', 'new york'],
    ['Frankfurt (Oder)', 'frankfurt oder'],
    ['İstanbul', 'istanbul'],
    ['Ｔｏｋｙｏ', 'tokyo'],
    ['أبو ظبي', 'ابو ظبي'],
    ['東京', '東京'],
  ])('%s → %s', (name, key) => {
    expect(normalizeName(name)).toBe(key);
  });
});
