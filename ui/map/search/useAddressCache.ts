import { useEffect, useState } from 'react';
import { useStore } from 'zustand';
import type { LatLng } from '../../simulation/types';
import { createAddressCache, pointKey } from './addressCache';
import type { Geocoder } from './geocoding';
import { appGeocoder } from './services';

/**
 * A panel's address cache: looks up every listed point once while the panel
 * lives. Returns the lookup, undefined while a point is not known yet.
 */
export function useAddressCache(points: readonly LatLng[], geocoder: Pick<Geocoder, 'reverseGeocode'> = appGeocoder): (p: LatLng) => string | undefined {
  const [cache] = useState(() => createAddressCache(geocoder));
  const addresses = useStore(cache.store, (s) => s.addresses);
  const keys = points.map(pointKey).join(';');
  useEffect(() => {
    cache.setPoints(points);
    // `keys` stands for `points`: a new array with the same points is no change.
  }, [cache, keys]);
  useEffect(() => () => cache.dispose(), [cache]);
  return (p) => addresses[pointKey(p)];
}
