import { describe, expect, it } from 'vitest';
import { GENERATE_TIMEOUT, readGenerated } from './generatedFilesForTests';
import { createOfflinePlaces, type FetchJson } from './offlinePlaces';

/** The real files, with a log of what was fetched and a switch to fail. */
function countingFetch() {
  const fetched: string[] = [];
  let failing = false;
  const fetchJson: FetchJson = async (file) => {
    fetched.push(file);
    if (failing) throw new Error('offline');
    return readGenerated(file);
  };
  return { fetchJson, fetched, fail: (on: boolean) => (failing = on) };
}

describe('offline places service', () => {
  it(
    'fetches each file once, on first use, however many lookups run at once',
    async () => {
      const f = countingFetch();
      const places = createOfflinePlaces(f.fetchJson);
      expect(f.fetched).toEqual([]);
      const [a, b] = await Promise.all([places.searchPlaces('Paris'), places.searchPlaces('Lyon')]);
      expect(a[0].text).toBe('Paris');
      expect(b[0].text).toBe('Lyon');
      expect(f.fetched).toEqual(['places.json']);
      await Promise.all([places.reverseGeocode(48.8566, 2.3522), places.reverseGeocode(30, -40)]);
      await places.searchPlaces('Berlin');
      expect(f.fetched).toEqual(['places.json', 'countries.json']);
    },
    GENERATE_TIMEOUT,
  );

  it(
    'rejects a search and answers null for an address while the data cannot be loaded, then tries again',
    async () => {
      const f = countingFetch();
      const places = createOfflinePlaces(f.fetchJson);
      f.fail(true);
      await expect(places.searchPlaces('Paris')).rejects.toThrow('offline');
      await expect(places.reverseGeocode(48.8566, 2.3522)).resolves.toBeNull();
      f.fail(false);
      await expect(places.reverseGeocode(48.8566, 2.3522, { language: 'en' })).resolves.toEqual({
        address: 'Paris, Île-de-France, France',
        name: 'Paris',
      });
      expect(f.fetched.filter((x) => x === 'places.json').length).toBeGreaterThan(1);
    },
    GENERATE_TIMEOUT,
  );
});
