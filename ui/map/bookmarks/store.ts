import { useStore } from 'zustand';
import { createBookmarkRepository } from './bookmarkRepository';
import { createBookmarkStore, type BookmarkState } from './bookmarkStore';

/** The app-wide bookmarks, read from storage once when the UI starts. */
export const bookmarkStore = createBookmarkStore({
  repository: createBookmarkRepository(typeof localStorage !== 'undefined' ? localStorage : null),
});

export function useBookmarks<T>(selector: (s: BookmarkState) => T): T {
  return useStore(bookmarkStore, selector);
}
