import type { MultiRouteBookmarks } from './multiRoutePanel';

/**
 * The map side's services the multi-route panel uses, filled in by its
 * register module; without them the panel shows coordinates for names and
 * offers no bookmarks.
 */
export const multiRouteServices: {
  reverseGeocode: ((latitude: number, longitude: number) => Promise<{ address: string } | null>) | null;
  bookmarks: MultiRouteBookmarks | null;
  /** Held bookmarks may be deleted in the bookmark panel: the toggles re-read then. */
  subscribeBookmarks: ((listener: () => void) => () => void) | null;
  /** Calls back when the last connected device went. */
  subscribeDevicesGone: ((listener: () => void) => () => void) | null;
} = {
  reverseGeocode: null,
  bookmarks: null,
  subscribeBookmarks: null,
  subscribeDevicesGone: null,
};
