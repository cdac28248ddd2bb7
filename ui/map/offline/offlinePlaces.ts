import { createLandTest, type CountryCollection } from './landTest';
import { PlaceIndex, type LandTest, type PlaceSuggestion, type PlacesData, type ReverseResult, type SearchOptions } from './placeIndex';

/** Folder of the generated files in the built UI, beside index.html. */
export const OFFLINE_ASSET_DIR = 'offline-map/';

/** Absolute address of a bundled file, resolved against the page so it works from the app's own scheme too. */
export const offlineAssetUrl = (file: string): string => new URL(OFFLINE_ASSET_DIR + file, document.baseURI).href;

export type FetchJson = (file: string) => Promise<unknown>;

export const fetchOfflineAsset: FetchJson = async (file) => {
  const response = await fetch(offlineAssetUrl(file));
  if (!response.ok) throw new Error(`offline map: ${file} answered ${response.status}`);
  return response.json();
};

export interface OfflinePlaces {
  /** Up to `limit` (5) places for typed text; rejects when the place list cannot be loaded. */
  searchPlaces(query: string, options?: SearchOptions): Promise<PlaceSuggestion[]>;
  /** The place a point belongs to, or null at sea; never rejects (a failure gives null). */
  reverseGeocode(lat: number, lng: number, options?: { language?: string }): Promise<ReverseResult | null>;
  /** Loads the place list and builds the index now, so the first keystroke does not wait. */
  preload(): Promise<void>;
}

/** Caches the promise; a failed load is forgotten so that the next call tries again. */
function once<T>(load: () => Promise<T>): () => Promise<T> {
  let pending: Promise<T> | null = null;
  return () => {
    pending ??= load().catch((e: unknown) => {
      pending = null;
      throw e;
    });
    return pending;
  };
}

/** Each file is fetched once, and the index built once, on first use. */
export function createOfflinePlaces(fetchJson: FetchJson = fetchOfflineAsset): OfflinePlaces {
  const index = once(async () => new PlaceIndex((await fetchJson('places.json')) as PlacesData));
  const landTest = once<LandTest>(async () => createLandTest((await fetchJson('countries.json')) as CountryCollection));
  return {
    async searchPlaces(query, options) {
      return (await index()).search(query, options);
    },
    async reverseGeocode(lat, lng, options) {
      try {
        const [places, land] = await Promise.all([index(), landTest()]);
        return places.reverse(lat, lng, { ...options, landTest: land });
      } catch {
        return null;
      }
    },
    async preload() {
      await index();
    },
  };
}
