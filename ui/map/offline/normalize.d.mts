/** The form place names are compared in: lower case, no diacritics, punctuation as single spaces. */
export function normalizeName(text: string): string;
