import { useStore } from 'zustand';
import { applyTheme } from '../theme/applyTheme';
import { changeLanguage } from '../i18n';
import { createSettingsStore, PANEL_KEYS, panelValueText, type PanelKey, type SettingsState } from './settingsStore';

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

/** A panel's storage whose reads of its own keys fall back to the preferences (see `panelValueText`). */
export function panelStorage(): Pick<Storage, 'getItem' | 'setItem'> | null {
  const storage = typeof localStorage !== 'undefined' ? localStorage : null;
  if (!storage) return null;
  return {
    getItem: (key) => ((PANEL_KEYS as string[]).includes(key) ? panelValueText(key as PanelKey, settingsStore, storage) : storage.getItem(key)),
    setItem: (key, value) => storage.setItem(key, value),
  };
}
