import { localisation } from './instance';

export * from './languages';
export { createLocalisation, type Localisation, type LocalisationDeps, type TranslateFn, type TranslateValues } from './localisation';
export { ENGLISH, loadTable, type TextTable, type TranslationKey } from './tables';
export { useTranslate } from './useTranslate';
export { localisation };

export const translate = localisation.translate;
export const t = localisation.translate;
export const changeLanguage = localisation.changeLanguage;
export const currentLanguage = localisation.language;
export const onLanguageChanged = localisation.onLanguageChanged;
