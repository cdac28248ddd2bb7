import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';
import { localisation } from './instance';
import { resolveLanguage, type LanguageCode } from './languages';
import type { Localisation, TranslateFn } from './localisation';

/** Texts for a view, which re-renders when the language changes. Tests may pass their own localisation. */
export function useTranslate(loc: Localisation = localisation): { t: TranslateFn; language: LanguageCode } {
  const { t: raw, i18n } = useTranslation(undefined, { i18n: loc.i18n });
  const t = useCallback<TranslateFn>((key, values) => raw(key, values ?? {}) as string, [raw]);
  return { t, language: resolveLanguage(i18n.language) };
}
