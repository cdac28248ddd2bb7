import { useEffect, useState } from 'react';
import { useStore } from 'zustand';
import { formatCoords } from '../../simulation/format';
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

const NO_ADDRESS: Pick<Geocoder, 'reverseGeocode'> = { reverseGeocode: () => Promise.resolve(null) };

/**
 * How a panel names its points: `addressOf` is the address once known (the
 * coordinates when the place has none) and undefined while it is looked up;
 * `nameOf` falls back to the coordinates meanwhile.
 */
export function usePointNames(points: readonly LatLng[], reverseGeocode: Geocoder['reverseGeocode'] | null) {
  const lookup = useAddressCache(points, reverseGeocode ? { reverseGeocode } : NO_ADDRESS);
  const addressOf = (p: LatLng): string | undefined => {
    const text = lookup(p);
    return text === undefined ? undefined : text === pointKey(p) ? formatCoords(p) : text;
  };
  return { addressOf, nameOf: (p: LatLng) => addressOf(p) ?? formatCoords(p) };
}
