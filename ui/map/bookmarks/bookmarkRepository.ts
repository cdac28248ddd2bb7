import { contentEqual } from './bookmarkRules';
import type { Bookmark, BookmarkInput } from './types';

export const BOOKMARKS_KEY = 'pinshift-bookmarks';
/** Where an unreadable stored list is kept before a fresh list replaces it. */
export const UNREADABLE_KEY = 'pinshift-bookmarks.unreadable';

/** The storage refused to keep the list (full, or switched off). */
export class BookmarkWriteError extends Error {
  constructor(cause: unknown) {
    super(`Bookmarks not saved: ${String((cause as { message?: unknown })?.message ?? cause)}`);
    this.name = 'BookmarkWriteError';
  }
}

type Storage2 = Pick<Storage, 'getItem' | 'setItem'>;

export interface BookmarkRepository {
  /** The stored list, newest first; nothing stored or an unreadable value gives []. */
  load(): Bookmark[];
  /** Every operation below reads the stored list afresh and writes the whole list back; a refused write throws BookmarkWriteError. */
  add(record: Bookmark): Bookmark[];
  remove(id: string): Bookmark[];
  removeMany(ids: ReadonlySet<string>): Bookmark[];
  clearAll(): Bookmark[];
  update(id: string, changes: Partial<BookmarkInput>): Bookmark[];
  /** Writes exactly this list (after a refused write, the list in memory is what the user sees). */
  replaceAll(list: Bookmark[]): Bookmark[];
  /** Id of the newest stored record with the same content as the probe. */
  findByContent(probe: Pick<BookmarkInput, 'type' | 'point' | 'points' | 'routeStart' | 'routeEnd'>): string | null;
}

const isRecord = (v: unknown): v is Bookmark => v != null && typeof v === 'object' && !Array.isArray(v);

export function createBookmarkRepository(storage: Storage2 | null): BookmarkRepository {
  /** The stored list, and the raw text when it could not be read. */
  const read = (): { list: Bookmark[]; unreadable: string | null } => {
    let text: string | null = null;
    try {
      text = storage?.getItem(BOOKMARKS_KEY) ?? null;
    } catch {
      return { list: [], unreadable: null };
    }
    if (text == null) return { list: [], unreadable: null };
    try {
      const value: unknown = JSON.parse(text);
      if (Array.isArray(value)) return { list: value.filter(isRecord), unreadable: null };
    } catch {
      // not JSON: kept aside below before anything replaces it
    }
    return { list: [], unreadable: text };
  };

  const write = (list: Bookmark[], unreadable: string | null): Bookmark[] => {
    try {
      if (unreadable !== null) storage?.setItem(UNREADABLE_KEY, unreadable);
      storage?.setItem(BOOKMARKS_KEY, JSON.stringify(list));
    } catch (err) {
      throw new BookmarkWriteError(err);
    }
    return list;
  };

  const change = (edit: (list: Bookmark[]) => Bookmark[]) => {
    const { list, unreadable } = read();
    return write(edit(list), unreadable);
  };

  return {
    load: () => read().list,
    add: (record) => change((list) => [record, ...list]),
    remove: (id) => change((list) => list.filter((b) => b.id !== id)),
    removeMany: (ids) => change((list) => list.filter((b) => !ids.has(b.id))),
    clearAll: () => change(() => []),
    update: (id, changes) => change((list) => list.map((b) => (b.id === id ? { ...b, ...changes } : b))),
    replaceAll: (list) => write(list, read().unreadable),
    findByContent(probe) {
      return read().list.find((b) => contentEqual(b, probe))?.id ?? null;
    },
  };
}
