import { createStore, type StoreApi } from 'zustand/vanilla';

export interface ConfirmPromptState {
  open: boolean;
  message: string;
  /** The answer of the request on screen; a replaced request's callback is dropped unanswered. */
  pending: ((result: boolean) => void) | null;
  /** Resolves true for "Confirm", false for "Cancel". A later `show` replaces this request, which then never settles. */
  show(message: string): Promise<boolean>;
  close(result: boolean): void;
}

export type ConfirmPromptStore = StoreApi<ConfirmPromptState>;

export function createConfirmPrompt(): ConfirmPromptStore {
  return createStore<ConfirmPromptState>()((set, get) => ({
    open: false,
    message: '',
    pending: null,
    show: (message) =>
      new Promise<boolean>((resolve) => {
        set({ open: true, message, pending: resolve });
      }),
    close: (result) => {
      const { pending } = get();
      set({ open: false, message: '', pending: null });
      pending?.(result);
    },
  }));
}

export const confirmPrompt = createConfirmPrompt();
