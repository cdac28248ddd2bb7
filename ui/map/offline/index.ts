// The offline world map: bundled styles for maplibre-gl, place search and
// reverse lookups over the bundled place list, and the credits both need.
// Loaded lazily by the map when Mapbox is out of use; the data files are
// fetched on first use only.

import { createOfflinePlaces, createWorkerPlaces, type PlacesWorker } from './offlinePlaces';

export { offlineStyle, type OfflineTheme } from './style';
export { OFFLINE_ATTRIBUTION, OFFLINE_ATTRIBUTION_SHORT, type OfflineAttribution } from './attribution';
export { createOfflinePlaces, createWorkerPlaces, offlineAssetUrl, type FetchJson, type OfflinePlaces } from './offlinePlaces';
export type { PlaceSuggestion, ReverseResult, SearchOptions } from './placeIndex';

const spawnWorker = () => new Worker(new URL('./placesWorker.ts', import.meta.url), { type: 'module' }) as unknown as PlacesWorker;

/** App-wide instance: the place list is fetched and indexed once per run, in a worker where there is one. */
export const offlinePlaces = typeof Worker === 'undefined' ? createOfflinePlaces() : createWorkerPlaces(spawnWorker);

export const searchPlaces = offlinePlaces.searchPlaces;
export const reverseGeocode = offlinePlaces.reverseGeocode;
export const preloadOfflinePlaces = offlinePlaces.preload;
