import type { LatLng } from '../../simulation/types';
import type { BookmarkState } from './bookmarkStore';

type Bookmarks = Pick<BookmarkState, 'addBookmark' | 'removeBookmark' | 'findExisting'>;

/**
 * A single-point bookmark button: with an id held, pressing removes that
 * bookmark; otherwise an existing "teleport" bookmark of the same place is
 * adopted, and only when there is none a new one is added. Returns the id the
 * button holds afterwards.
 */
export function toggleSinglePoint(bookmarks: Bookmarks, heldId: string | null, point: LatLng, name: string): string | null {
  if (heldId) {
    bookmarks.removeBookmark(heldId);
    return null;
  }
  const existing = bookmarks.findExisting({ type: 'teleport', point });
  if (existing) return existing;
  return bookmarks.addBookmark({ type: 'teleport', name, point: { lat: point.lat, lng: point.lng } });
}

/** A held id whose bookmark was deleted elsewhere (the panel) no longer counts as bookmarked. */
export const isHeld = (bookmarks: readonly { id: string }[], heldId: string | null) =>
  heldId !== null && bookmarks.some((b) => b.id === heldId);
