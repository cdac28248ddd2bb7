import { createStore } from 'zustand/vanilla';
import type { TypeFilter } from './bookmarkRules';

/** The bookmark panel's own state; it outlives the panel, so reopening shows it unchanged. */
export interface BookmarkPanelState {
  open: boolean;
  search: string;
  type: TypeFilter;
  manage: boolean;
  selected: ReadonlySet<string>;
  setOpen(open: boolean): void;
  setSearch(text: string): void;
  setType(type: TypeFilter): void;
  setManage(on: boolean): void;
  toggleSelected(id: string): void;
  select(ids: readonly string[]): void;
}

export function createBookmarkPanelState() {
  return createStore<BookmarkPanelState>()((set, get) => ({
    open: false,
    search: '',
    type: 'all',
    manage: false,
    selected: new Set(),
    setOpen: (open) => set({ open }),
    setSearch: (search) => set({ search }),
    setType: (type) => set({ type }),
    setManage: (manage) => set(manage ? { manage } : { manage, selected: new Set() }),
    toggleSelected(id) {
      const next = new Set(get().selected);
      if (!next.delete(id)) next.add(id);
      set({ selected: next });
    },
    select: (ids) => set({ selected: new Set(ids) }),
  }));
}

export const bookmarkPanelState = createBookmarkPanelState();
