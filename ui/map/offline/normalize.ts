// Letters that carry no combining mark to strip but still have a plain form people type.
const FOLDS: Record<string, string> = {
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
const PLAIN_RE = /^[a-z ]*$/;

/**
 * The form names are compared in: lower case, without diacritics, with
 * punctuation as single spaces and apostrophes dropped ("São Paulo" and
 * "sao-paulo" both give "sao paulo", "Xi'an" gives "xian").
 */
export function normalizeName(text: string): string {
  const lower = text.toLowerCase();
  if (PLAIN_RE.test(lower)) return lower.trim().replace(/ {2,}/g, ' ');
  return lower
    .normalize('NFKD')
    .replace(/\p{M}+/gu, '')
    .replace(FOLD_RE, (c) => FOLDS[c])
    .replace(/['’ʼ‘`´]/g, '')
    .replace(/[\s\p{P}\p{S}]+/gu, ' ')
    .trim();
}
