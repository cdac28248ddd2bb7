import type { LocalPlaces } from './search/geocoding';

export type OfflineTheme = 'light' | 'dark';

/** The bundled offline map (styles, place list), kept out of the start-up bundle. */
export const loadOfflineModule = () => import('./offline');

/** Offline search and addresses in the geocoder's shapes, in the UI language. */
export async function offlineLocalPlaces(language: () => string): Promise<LocalPlaces> {
  const offline = await loadOfflineModule();
  return {
    search: (text, limit) => offline.searchPlaces(text, { limit, language: language() }),
    reverse: (lat, lng) => offline.reverseGeocode(lat, lng, { language: language() }),
  };
}
