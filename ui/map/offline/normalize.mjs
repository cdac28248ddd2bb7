// Shared by the UI and generator/build.mjs, which stores the place
// list's keys in this form: both sides must fold names the same way.

// Letters that carry no combining mark to strip but still have a plain form people type.
const FOLDS = {
  ß: 'ss',
  æ: 'ae',
  œ: 'oe',
  ø: 'o',
  đ: 'd',
  ð: 'd',
  ł: 'l',
  þ: 'th',
  ı: 'i',
  ħ: 'h',
  ŀ: 'l',
  ى: 'ي',
  ة: 'ه',
};
const FOLD_RE = /[ßæœøđðłþıħŀىة]/g;
const PLAIN_RE = /^[a-z]+( [a-z]+)*$/;

/**
 * The form names are compared in: lower case, without diacritics, with
 * punctuation as single spaces and apostrophes dropped ("São Paulo" and
 * "sao-paulo" both give "sao paulo", "Xi'an" gives "xian").
 * @param {string} text
 * @returns {string}
 */
export function normalizeName(text) {
  const lower = text.toLowerCase();
  if (PLAIN_RE.test(lower)) return lower;
  return lower
    .normalize('NFKD')
    .replace(/\p{M}+/gu, '')
    .replace(FOLD_RE, (c) => FOLDS[c])
    .replace(/['’ʼ‘`´]/g, '')
    .replace(/[\s\p{P}\p{S}]+/gu, ' ')
    .trim();
}
