import { useStore } from 'zustand';
import { applyTheme } from '../theme/applyTheme';
import { changeLanguage } from '../i18n';
import { createSettingsStore, panelValueText, type PanelKey, type SettingsState } from './settingsStore';

/** The app-wide settings. Loading applies the stored theme at once, before the simulation store picks its map style. */
export const settingsStore = createSettingsStore({
  storage: typeof localStorage !== 'undefined' ? localStorage : null,
  applyTheme: (theme) => applyTheme(theme),
  changeLanguage,
});

export function useSettings<T>(selector: (s: SettingsState) => T): T {
  return useStore(settingsStore, selector);
}

/** For the movement panels: their own stored text, or the preference while they have none (see `panelValueText`). */
export function panelStartText(key: PanelKey): string {
  return panelValueText(key, settingsStore, typeof localStorage !== 'undefined' ? localStorage : null);
}
