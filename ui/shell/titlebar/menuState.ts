import { createStore, type StoreApi } from 'zustand/vanilla';

export type Submenu = 'language' | 'theme';

export const SUBMENU_CLOSE_DELAY_MS = 150;

export interface TitleMenuState {
  menuOpen: boolean;
  languageOpen: boolean;
  themeOpen: boolean;
  /** The menu button: toggles the menu, always closing both submenus. */
  toggleMenu(): void;
  /** Closes the menu and both submenus (outside press, a chosen entry). */
  closeAll(): void;
  /** Pointer on a parent entry or inside its submenu: open it, close the other, cancel both timers. */
  enter(which: Submenu): void;
  /** Pointer left a parent entry or its submenu: that submenu closes after 150 ms unless re-entered. */
  leave(which: Submenu): void;
  dispose(): void;
}

export type TitleMenuStore = StoreApi<TitleMenuState>;

const FLAG = { language: 'languageOpen', theme: 'themeOpen' } as const;

export function createTitleMenu(): TitleMenuStore {
  const timers: Record<Submenu, ReturnType<typeof setTimeout> | null> = { language: null, theme: null };
  const cancel = (which: Submenu) => {
    if (timers[which] !== null) clearTimeout(timers[which]!);
    timers[which] = null;
  };
  const cancelAll = () => {
    cancel('language');
    cancel('theme');
  };

  return createStore<TitleMenuState>()((set) => ({
    menuOpen: false,
    languageOpen: false,
    themeOpen: false,
    toggleMenu() {
      cancelAll();
      set((s) => ({ menuOpen: !s.menuOpen, languageOpen: false, themeOpen: false }));
    },
    closeAll() {
      cancelAll();
      set({ menuOpen: false, languageOpen: false, themeOpen: false });
    },
    enter(which) {
      cancelAll();
      set({ languageOpen: which === 'language', themeOpen: which === 'theme' });
    },
    leave(which) {
      cancel(which);
      timers[which] = setTimeout(() => {
        timers[which] = null;
        set({ [FLAG[which]]: false } as Partial<TitleMenuState>);
      }, SUBMENU_CLOSE_DELAY_MS);
    },
    dispose: cancelAll,
  }));
}
