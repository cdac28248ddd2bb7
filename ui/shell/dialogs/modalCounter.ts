import { useEffect } from 'react';
import { useStore } from 'zustand';
import { createStore, type StoreApi } from 'zustand/vanilla';

/** How many modal dialogs are open; the title bar's buttons are inert while it is above 0. */
export interface ModalCounterState {
  count: number;
  inc(): void;
  /** Never goes below 0. */
  dec(): void;
}

export type ModalCounterStore = StoreApi<ModalCounterState>;

export function createModalCounter(): ModalCounterStore {
  return createStore<ModalCounterState>()((set) => ({
    count: 0,
    inc: () => set((s) => ({ count: s.count + 1 })),
    dec: () => set((s) => ({ count: Math.max(0, s.count - 1) })),
  }));
}

export const modalCounter = createModalCounter();

export function useModalCount(store: ModalCounterStore = modalCounter): number {
  return useStore(store, (s) => s.count);
}

/** Holds one increment for as long as `open` is true and the caller is mounted. */
export function useModalHold(open: boolean, store: ModalCounterStore = modalCounter): void {
  useEffect(() => {
    if (!open) return;
    store.getState().inc();
    return () => store.getState().dec();
  }, [open, store]);
}
