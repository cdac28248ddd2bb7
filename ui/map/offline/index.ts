// The offline world map: bundled styles for maplibre-gl, place search and
// reverse lookups over the bundled place list, and the credits both need.
// Loaded lazily by the map when Mapbox is out of use; the data files are
// fetched on first use only.

import { createOfflinePlaces } from './offlinePlaces';

export { offlineStyle, type OfflineTheme } from './style';
export { OFFLINE_ATTRIBUTION, OFFLINE_ATTRIBUTION_SHORT, type OfflineAttribution } from './attribution';
export { createOfflinePlaces, offlineAssetUrl, type FetchJson, type OfflinePlaces } from './offlinePlaces';
export type { PlaceSuggestion, ReverseResult, SearchOptions } from './placeIndex';

/** App-wide instance: the place list is fetched and indexed once per run. */
export const offlinePlaces = createOfflinePlaces();

export const searchPlaces = offlinePlaces.searchPlaces;
export const reverseGeocode = offlinePlaces.reverseGeocode;
export const preloadOfflinePlaces = offlinePlaces.preload;
