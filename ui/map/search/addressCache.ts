import { createStore, type StoreApi } from 'zustand/vanilla';
import type { LatLng } from '../../simulation/types';
import type { Geocoder } from './geocoding';

/** Latitude, comma, longitude, each in its shortest round-trip form. */
export const pointKey = (p: LatLng) => `${String(p.lat)},${String(p.lng)}`;

export interface AddressCache {
  /** key → address text (the key itself when nothing was found); replaced on every answer. */
  readonly store: StoreApi<{ addresses: Readonly<Record<string, string>> }>;
  /** The panel's points; a changed list discards the answers still outstanding. */
  setPoints(points: readonly LatLng[]): void;
  address(p: LatLng): string | undefined;
  dispose(): void;
}

/** One per panel that lists points: each point is looked up once while the panel lives. */
export function createAddressCache(geocoder: Pick<Geocoder, 'reverseGeocode'>): AddressCache {
  const store = createStore<{ addresses: Readonly<Record<string, string>> }>()(() => ({ addresses: {} }));
  const inFlight = new Set<string>();
  let generation = 0;
  let lastKeys = '';
  let disposed = false;

  return {
    store,
    setPoints(points) {
      const keys = points.map(pointKey);
      const joined = keys.join(';');
      if (disposed || joined === lastKeys) return;
      lastKeys = joined;
      generation++;
      inFlight.clear();
      const gen = generation;
      const cached = store.getState().addresses;
      for (const [i, key] of keys.entries()) {
        if (key in cached || inFlight.has(key)) continue;
        inFlight.add(key);
        const p = points[i];
        void geocoder
          .reverseGeocode(p.lat, p.lng)
          .catch(() => null)
          .then((result) => {
            if (gen !== generation) return;
            inFlight.delete(key);
            store.setState({ addresses: { ...store.getState().addresses, [key]: result?.address ?? key } });
          });
      }
    },
    address: (p) => store.getState().addresses[pointKey(p)],
    dispose() {
      disposed = true;
      generation++;
      inFlight.clear();
    },
  };
}
