import en from '../../locales/en.json';
import ja from '../../locales/ja.json';
import ko from '../../locales/ko.json';
import es from '../../locales/es.json';
import pt from '../../locales/pt.json';
import fr from '../../locales/fr.json';
import de from '../../locales/de.json';
import ru from '../../locales/ru.json';
import ar from '../../locales/ar.json';
import vi from '../../locales/vi.json';
import th from '../../locales/th.json';
import type { LanguageCode } from './languages';

/** Every text key of the UI; a misspelt key fails the type check. */
export type TranslationKey = keyof typeof en;

export type TextTable = Partial<Record<TranslationKey, string>>;

/** English has every key; the other tables lack the English-only keys. */
export const TABLES: Record<LanguageCode, TextTable> = { en, ja, ko, es, pt, fr, de, ru, ar, vi, th };

/** Keys every language shows in English; they are absent from the ten other tables. */
export const ENGLISH_ONLY_KEYS: readonly TranslationKey[] = [
  'titlebar.menu', 'titlebar.language', 'titlebar.theme', 'titlebar.theme.system', 'titlebar.theme.light',
  'titlebar.theme.dark', 'welcome.terms', 'welcome.and', 'welcome.privacy', 'welcome.acceptableUse',
  'teleport.addressUnknown', 'settings.cooldown', 'settings.cooldownEnabled', 'settings.cooldownEnabledDesc',
  'update.checking', 'update.checkingDesc', 'update.latest', 'update.latestDesc', 'update.error',
  'update.errorDesc', 'update.retry', 'update.close', 'update.available', 'update.availableDesc',
  'update.download', 'update.required', 'update.latestBuild', 'update.packageSize', 'update.changelog',
  'update.later', 'common.cancel', 'common.confirm', 'wizard.devicesCount', 'map.style.title',
  'map.style.normal', 'map.style.satellite', 'bookmark.title', 'bookmark.all', 'bookmark.type.teleport',
  'bookmark.type.multiTeleport', 'bookmark.type.route', 'bookmark.type.multiRoute', 'bookmark.empty',
  'bookmark.load', 'bookmark.rename', 'bookmark.delete', 'bookmark.count', 'bookmark.selected',
  'bookmark.searchPlaceholder', 'bookmark.noResults', 'bookmark.save', 'bookmark.saved',
  'bookmark.batchManage', 'bookmark.selectAll', 'bookmark.deleteSelected', 'bookmark.clearAll',
  'bookmark.confirmDeleteSelected', 'bookmark.confirmClearAll', 'cooldown.title', 'cooldown.enabled',
  'cooldown.enabledDesc', 'cooldown.gameWarning', 'cooldown.gameWarningDesc', 'cooldown.skipWarning',
  'cooldown.skipWarningDesc', 'cooldown.continueWarning', 'cooldown.continueWarningDesc',
  'cooldown.muteOneWeek', 'cooldown.gameWarningMessage', 'cooldown.resetDefault',
  'titlebar.cooldownSettings', 'cooldown.remaining', 'cooldown.skip', 'cooldown.dialog.message',
  'cooldown.dialog.suppress', 'cooldown.dialog.cancel', 'cooldown.dialog.skip', 'cooldown.warn.continue',
  'confirm.stopSimulation',
];
