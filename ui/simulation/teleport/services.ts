import type { AddressLookup, HeldBookmarks, PointBookmarkToggle } from './teleportCard';

/**
 * The map side's services the card uses, filled in by the feature's register
 * module; without them the card shows "Unknown address" and no bookmark toggle.
 */
export const teleportServices: {
  geocoder: AddressLookup | null;
  toggleBookmark: PointBookmarkToggle | null;
  heldBookmarks: HeldBookmarks | null;
} = {
  geocoder: null,
  toggleBookmark: null,
  heldBookmarks: null,
};

export const NO_ADDRESS: AddressLookup = { reverseGeocode: () => Promise.resolve(null) };
