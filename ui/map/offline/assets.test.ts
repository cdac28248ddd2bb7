import { beforeAll, describe, expect, it } from 'vitest';
import { GENERATE_TIMEOUT, readGenerated } from './generatedFilesForTests';
import type { PlacesData } from './placeIndex';

type Position = [number, number];
interface Collection {
  features: { geometry: { type: string; coordinates: unknown } }[];
}

/** Every line or ring of a geometry as a list of positions. */
function paths(geometry: { type: string; coordinates: unknown }): Position[][] {
  const c = geometry.coordinates;
  switch (geometry.type) {
    case 'LineString':
      return [c as Position[]];
    case 'MultiLineString':
    case 'Polygon':
      return c as Position[][];
    case 'MultiPolygon':
      return (c as Position[][][]).flat();
    default:
      return [];
  }
}

describe('generated offline map files', () => {
  const files = ['land.json', 'borders.json', 'countries.json', 'lakes.json', 'rivers.json'];
  const loaded = new Map<string, Collection>();
  let places: PlacesData;
  beforeAll(async () => {
    for (const f of files) loaded.set(f, (await readGenerated(f)) as Collection);
    places = (await readGenerated('places.json')) as PlacesData;
  }, GENERATE_TIMEOUT);

  it.each(files)('%s has no edge across the antimeridian (a flat map would draw it across the world)', (file) => {
    let longest = 0;
    for (const f of loaded.get(file)!.features)
      for (const path of paths(f.geometry))
        for (let i = 1; i < path.length; i++) longest = Math.max(longest, Math.abs(path[i][0] - path[i - 1][0]));
    // Edges along the poles run half the world, no more.
    expect(longest).toBeLessThanOrEqual(180);
  });

  it('lists places biggest first with every column complete', () => {
    const n = places.name.length;
    expect(n).toBeGreaterThan(100_000);
    for (const column of [places.lng, places.lat, places.pop, places.country, places.region]) expect(column).toHaveLength(n);
    for (let i = 1; i < n; i++) if (places.pop[i] > places.pop[i - 1]) throw new Error(`place ${i} is bigger than the one before`);
    expect(places.region.filter((r) => r < 0).length / n).toBeLessThan(0.01);
  });
});
