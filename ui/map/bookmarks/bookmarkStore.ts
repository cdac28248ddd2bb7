import { createStore, type StoreApi } from 'zustand/vanilla';
import { completeRecord } from './bookmarkRules';
import { BookmarkWriteError, type BookmarkRepository } from './bookmarkRepository';
import type { Bookmark, BookmarkInput } from './types';

export interface BookmarkState {
  /** Read from storage once at start; afterwards kept equal to it by the operations below. */
  bookmarks: Bookmark[];
  /** The storage refused the last write: the list above is kept in memory only until a write succeeds. */
  unsaved: boolean;
  /** Returns the new id. */
  addBookmark(input: BookmarkInput): string;
  removeBookmark(id: string): void;
  removeMany(ids: readonly string[]): void;
  clearAll(): void;
  /** A blank name changes nothing. */
  renameBookmark(id: string, name: string): void;
  findExisting(probe: Pick<BookmarkInput, 'type' | 'point' | 'points' | 'routeStart' | 'routeEnd'>): string | null;
}

export type BookmarkStore = StoreApi<BookmarkState>;

export interface BookmarkStoreDeps {
  repository: BookmarkRepository;
  now?: () => number;
  uuid?: () => string;
  log?: Pick<Console, 'warn'>;
}

export function createBookmarkStore({
  repository,
  now = Date.now,
  uuid = () => crypto.randomUUID(),
  log = console,
}: BookmarkStoreDeps): BookmarkStore {
  return createStore<BookmarkState>()((set, get) => {
    /**
     * `stored` is the repository's read-modify-write; `inMemory` the same change
     * on the list the user sees. After a refused write the list in memory is the
     * truth, and is written whole until storage takes it again.
     */
    const apply = (stored: () => unknown, inMemory: (list: Bookmark[]) => Bookmark[]) => {
      const next = inMemory(get().bookmarks);
      try {
        if (get().unsaved) repository.replaceAll(next);
        else stored();
        set({ bookmarks: next, unsaved: false });
      } catch (err) {
        if (!(err instanceof BookmarkWriteError)) throw err;
        log.warn('[Bookmarks]', err.message);
        set({ bookmarks: next, unsaved: true });
      }
    };

    return {
      bookmarks: repository.load(),
      unsaved: false,
      addBookmark(input) {
        const record = completeRecord(input, uuid(), now());
        apply(
          () => repository.add(record),
          (list) => [record, ...list],
        );
        return record.id;
      },
      removeBookmark: (id) =>
        apply(
          () => repository.remove(id),
          (list) => list.filter((b) => b.id !== id),
        ),
      removeMany(ids) {
        const set = new Set(ids);
        apply(
          () => repository.removeMany(set),
          (list) => list.filter((b) => !set.has(b.id)),
        );
      },
      clearAll: () =>
        apply(
          () => repository.clearAll(),
          () => [],
        ),
      renameBookmark(id, name) {
        const trimmed = name.trim();
        if (!trimmed) return;
        apply(
          () => repository.update(id, { name: trimmed }),
          (list) => list.map((b) => (b.id === id ? { ...b, name: trimmed } : b)),
        );
      },
      findExisting: (probe) => repository.findByContent(probe),
    };
  });
}
