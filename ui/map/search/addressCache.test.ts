import { expect, it, vi } from 'vitest';
import { createAddressCache, pointKey } from './addressCache';
import type { ReverseResult } from './geocoding';

function deferredGeocoder() {
  const pending: { key: string; resolve: (r: ReverseResult | null) => void }[] = [];
  const reverseGeocode = vi.fn(
    (lat: number, lng: number) => new Promise<ReverseResult | null>((resolve) => pending.push({ key: `${lat},${lng}`, resolve })),
  );
  return { reverseGeocode, pending };
}

const A = { lat: 39.9042, lng: 116.4074 };
const B = { lat: 1, lng: 2 };
const flush = () => new Promise((r) => setTimeout(r, 0));

it('keys are the shortest round-trip numbers joined by a comma', () => {
  expect(pointKey(A)).toBe('39.9042,116.4074');
});

it('asks once per point; nothing found caches the key itself', async () => {
  const g = deferredGeocoder();
  const cache = createAddressCache(g);
  cache.setPoints([A, B]);
  cache.setPoints([A, B]);
  expect(g.reverseGeocode).toHaveBeenCalledTimes(2);
  g.pending[0].resolve({ address: 'Beijing' });
  g.pending[1].resolve(null);
  await flush();
  expect(cache.store.getState().addresses).toEqual({ '39.9042,116.4074': 'Beijing', '1,2': '1,2' });
  cache.setPoints([B, A]);
  expect(g.reverseGeocode).toHaveBeenCalledTimes(2);
});

it('a list change discards the outstanding answers; their points are asked for again', async () => {
  const g = deferredGeocoder();
  const cache = createAddressCache(g);
  cache.setPoints([A]);
  cache.setPoints([A, B]);
  expect(g.reverseGeocode).toHaveBeenCalledTimes(3);
  g.pending[0].resolve({ address: 'stale' });
  await flush();
  expect(cache.address(A)).toBeUndefined();
  g.pending[1].resolve({ address: 'Beijing' });
  await flush();
  expect(cache.address(A)).toBe('Beijing');

  cache.dispose();
  g.pending[2].resolve({ address: 'late' });
  await flush();
  expect(cache.address(B)).toBeUndefined();
});
