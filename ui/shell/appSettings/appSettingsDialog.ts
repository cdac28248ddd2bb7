import { useStore } from 'zustand';
import { createStore, type StoreApi } from 'zustand/vanilla';

/** Whether the cooldown settings dialog ("App Settings" in the title-bar menu) is open. */
export interface AppSettingsDialogState {
  open: boolean;
  show(): void;
  close(): void;
}

export type AppSettingsDialogStore = StoreApi<AppSettingsDialogState>;

export function createAppSettingsDialog(): AppSettingsDialogStore {
  return createStore<AppSettingsDialogState>()((set) => ({
    open: false,
    show: () => set({ open: true }),
    close: () => set({ open: false }),
  }));
}

export const appSettingsDialog = createAppSettingsDialog();

export function useAppSettingsDialogOpen(store: AppSettingsDialogStore = appSettingsDialog): boolean {
  return useStore(store, (s) => s.open);
}
