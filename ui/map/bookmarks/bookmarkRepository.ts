import { asNumber, asPoint, asPoints, asString, isPlainObject, parseStored, unreadableKey } from '../../shell/storage/stored';
import { contentEqual } from './bookmarkRules';
import { BOOKMARK_TYPES, type Bookmark, type BookmarkInput, type BookmarkType } from './types';

export const BOOKMARKS_KEY = 'pinshift-bookmarks';
/** Where an unreadable stored list is kept before a fresh list replaces it. */
export const UNREADABLE_KEY = unreadableKey(BOOKMARKS_KEY);

/** The storage refused to keep the list (full, or switched off). */
export class BookmarkWriteError extends Error {
  constructor(cause: unknown) {
    super(`Bookmarks not saved: ${String((cause as { message?: unknown })?.message ?? cause)}`);
    this.name = 'BookmarkWriteError';
  }
}

type Storage2 = Pick<Storage, 'getItem' | 'setItem'>;

export interface BookmarkRepository {
  /** The stored list, newest first, each bookmark checked (see readBookmark); nothing stored or an unreadable value gives []. */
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

const POINT_MEMBERS = ['point', 'routeStart', 'routeEnd'] as const;
const TEXT_MEMBERS = ['startName', 'endName'] as const;

/**
 * One stored bookmark checked member by member: without a text id or a known
 * type it cannot be used at all (null); a member of the wrong type takes its
 * default (name "", createdAt 0) or is left out, so a bookmark with a broken
 * point stays in the list but has nothing to load or send. `repaired` says
 * whether anything was changed.
 */
export function readBookmark(v: unknown): { bookmark: Bookmark; repaired: boolean } | null {
  if (!isPlainObject(v) || typeof v.id !== 'string' || v.id === '' || !BOOKMARK_TYPES.includes(v.type as BookmarkType))
    return null;
  const b: Record<string, unknown> = { ...v, name: asString(v.name, ''), createdAt: asNumber(v.createdAt, 0) };
  let repaired = b.name !== v.name || b.createdAt !== v.createdAt;
  // A checked value replaces the stored one (a wrapped longitude), null leaves the member out.
  const put = (key: string, value: unknown) => {
    if (value === null) delete b[key];
    else b[key] = value;
    repaired ||= value === null || JSON.stringify(value) !== JSON.stringify(v[key]);
  };
  for (const key of POINT_MEMBERS) if (v[key] !== undefined) put(key, asPoint(v[key]));
  if (v.points !== undefined) put('points', asPoints(v.points));
  for (const key of TEXT_MEMBERS) if (v[key] !== undefined) put(key, typeof v[key] === 'string' ? v[key] : null);
  if (v.routePlanning !== undefined) put('routePlanning', typeof v.routePlanning === 'boolean' ? v.routePlanning : null);
  return { bookmark: b as unknown as Bookmark, repaired };
}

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
    const stored = parseStored(text);
    if (stored.kind !== 'value' || !Array.isArray(stored.value)) return { list: [], unreadable: text };
    // Whatever had to be dropped or repaired is kept aside, in the text as it was, before the next write.
    let damaged = false;
    const list: Bookmark[] = [];
    for (const item of stored.value) {
      const read = readBookmark(item);
      if (read) list.push(read.bookmark);
      damaged ||= !read || read.repaired;
    }
    return { list, unreadable: damaged ? text : null };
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
