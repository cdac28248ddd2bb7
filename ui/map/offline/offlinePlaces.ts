import { createLandTest, type CountryCollection } from './countryOutlines';
import { PlaceIndex, type LandTest, type PlaceSuggestion, type PlacesData, type ReverseResult, type SearchOptions } from './placeIndex';
import type { PlacesReply, PlacesRequest } from './placesWorker';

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

/** What the proxy needs of a Worker. */
export interface PlacesWorker {
  postMessage(request: PlacesRequest): void;
  addEventListener(type: 'message', listener: (event: MessageEvent<PlacesReply>) => void): void;
  addEventListener(type: 'error', listener: () => void): void;
  terminate(): void;
}

/**
 * The same service answered by a worker (placesWorker.ts), so that loading
 * and indexing never block the UI thread. The worker starts on first use; if
 * it cannot start or dies, what it had pending and everything after runs in
 * this thread instead.
 */
export function createWorkerPlaces(spawn: () => PlacesWorker, fallback: () => OfflinePlaces = () => createOfflinePlaces()): OfflinePlaces {
  type Pending = { op: PlacesRequest['op']; args: unknown[]; resolve(value: unknown): void; reject(error: Error): void };
  let worker: PlacesWorker | null = null;
  let local: OfflinePlaces | null = null;
  let nextId = 1;
  const pending = new Map<number, Pending>();
  const base = offlineAssetUrl('');

  const runLocally = (op: PlacesRequest['op'], args: unknown[]): Promise<unknown> => {
    local ??= fallback();
    if (op === 'search') return local.searchPlaces(...(args as Parameters<OfflinePlaces['searchPlaces']>));
    if (op === 'reverse') return local.reverseGeocode(...(args as Parameters<OfflinePlaces['reverseGeocode']>));
    return local.preload();
  };
  const giveUp = () => {
    worker?.terminate();
    local ??= fallback();
    const waiting = [...pending.values()];
    pending.clear();
    for (const p of waiting) runLocally(p.op, p.args).then(p.resolve, p.reject);
  };
  const ask = (op: PlacesRequest['op'], args: unknown[]): Promise<unknown> => {
    if (local) return runLocally(op, args);
    if (!worker) {
      try {
        worker = spawn();
      } catch {
        local = fallback();
        return runLocally(op, args);
      }
      worker.addEventListener('message', ({ data }) => {
        const p = pending.get(data.id);
        pending.delete(data.id);
        if (!p) return;
        if ('error' in data) p.reject(new Error(data.error));
        else p.resolve(data.result);
      });
      worker.addEventListener('error', giveUp);
    }
    return new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { op, args, resolve, reject });
      worker!.postMessage({ id, base, op, args });
    });
  };

  return {
    searchPlaces: async (query, options) => (await ask('search', [query, options])) as PlaceSuggestion[],
    reverseGeocode: async (lat, lng, options) => ((await ask('reverse', [lat, lng, options]).catch(() => null)) as ReverseResult | null) ?? null,
    preload: async () => {
      await ask('preload', []);
    },
  };
}
