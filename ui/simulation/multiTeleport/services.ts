import type { Geocoder } from '../../map/search/geocoding';
import type { MultiTeleportBookmarks } from './multiTeleportPanel';

/**
 * The map side's services the multi-teleport panel uses, filled in by the
 * feature's register module; without them rows show coordinates for names and
 * the panel offers no bookmarks.
 */
export const multiTeleportServices: {
  reverseGeocode: Geocoder['reverseGeocode'] | null;
  bookmarks: MultiTeleportBookmarks | null;
  /** Held bookmarks may be deleted in the bookmark panel: the toggles re-read then. */
  subscribeBookmarks: ((listener: () => void) => () => void) | null;
} = {
  reverseGeocode: null,
  bookmarks: null,
  subscribeBookmarks: null,
};
