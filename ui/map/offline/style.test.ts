import { featureFilter, validateStyleMin, type FilterSpecification } from '@maplibre/maplibre-gl-style-spec';
import { beforeAll, describe, expect, it } from 'vitest';
import { OFFLINE_MAP_GEOJSON } from './generator/build.mjs';
import { GENERATE_TIMEOUT, readGenerated } from './generatedFilesForTests';
import { offlineStyle } from './style';

interface Collection {
  features: { geometry: { type: string }; properties: Record<string, unknown> }[];
}
const data = new Map<string, Collection>();

beforeAll(async () => {
  for (const file of OFFLINE_MAP_GEOJSON) data.set(file, (await readGenerated(file)) as Collection);
}, GENERATE_TIMEOUT);

const GEOMETRY_TYPES: Record<string, 1 | 2 | 3> = { Point: 1, LineString: 2, MultiLineString: 2, Polygon: 3, MultiPolygon: 3 };

/** How many features of the layer's source its filter lets through at a zoom. */
function shown(layerId: string, zoom: number): Collection['features'] {
  const style = offlineStyle('light');
  const layer = style.layers.find((l) => l.id === layerId)!;
  if (!('source' in layer)) throw new Error(`${layerId} has no source`);
  if ((layer.minzoom ?? 0) > zoom || (layer.maxzoom ?? 24) <= zoom) return [];
  // The tiles are cut from these files, with what a zoom's filter drops left out (tiles.test.ts).
  const file = `${layer.source}.json`;
  const { filter } = featureFilter(layer.filter as FilterSpecification, 'filter');
  return data.get(file)!.features.filter((f) => filter({ zoom }, { type: GEOMETRY_TYPES[f.geometry.type], properties: f.properties } as never));
}

describe('offline styles', () => {
  it.each(['light', 'dark'] as const)('the %s style is valid and needs no glyphs, sprite or outside address', (theme) => {
    const style = offlineStyle(theme);
    expect(validateStyleMin(style)).toEqual([]);
    expect(style.glyphs).toBeUndefined();
    expect(style.sprite).toBeUndefined();
    for (const [name, source] of Object.entries(style.sources)) {
      expect(source).toMatchObject({ type: 'vector', tiles: [`terravo-offline://${name}/{z}/{x}/{y}`] });
      expect(OFFLINE_MAP_GEOJSON).toContain(`${name}.json`);
    }
  });

  it('follows the theme: dark water and land in the dark style, light ones in the light style', () => {
    const colour = (theme: 'light' | 'dark', id: string, property: string) => {
      const layer = offlineStyle(theme).layers.find((l) => l.id === id) as unknown as { paint: Record<string, string> };
      return parseInt(layer.paint[property].slice(1), 16);
    };
    const brightness = (rgb: number) => ((rgb >> 16) & 255) + ((rgb >> 8) & 255) + (rgb & 255);
    for (const [id, property] of [['water', 'background-color'], ['land', 'fill-color']]) {
      expect(brightness(colour('dark', id, property))).toBeLessThan(200);
      expect(brightness(colour('light', id, property))).toBeGreaterThan(500);
    }
  });

  it('shows a readable number of names at every zoom from the world to a region', () => {
    const places = (zoom: number) => shown('place-labels', zoom).length + shown('place-labels-dotted', zoom).length;
    expect(places(1)).toBe(0);
    expect(places(2)).toBeGreaterThan(50);
    expect(places(2)).toBeLessThan(400);
    expect(places(5)).toBeGreaterThan(places(2));
    expect(places(9)).toBeGreaterThan(5000);
    expect(shown('country-labels', 1).length).toBeGreaterThan(10);
    expect(shown('country-labels', 5).length).toBeGreaterThan(150);
    expect(shown('country-labels', 10)).toEqual([]);
    expect(shown('rivers', 2).length).toBeGreaterThan(0);
    expect(shown('rivers', 6).length).toBeGreaterThan(shown('rivers', 2).length);
  });

  it('draws every place exactly once: by the dotted layer at low zoom, by the plain one after', () => {
    for (const zoom of [3, 6, 7, 9]) {
      const dotted = new Set(shown('place-labels-dotted', zoom));
      const plain = shown('place-labels', zoom);
      expect(plain.some((f) => dotted.has(f))).toBe(false);
      expect(dotted.size + plain.length).toBe(data.get('place-labels.json')!.features.filter((f) => (f.properties.z as number) <= zoom).length);
    }
  });

  it('labels every shown place and country with a name', () => {
    for (const f of [...shown('place-labels', 9), ...shown('country-labels', 4)]) {
      expect(typeof f.properties.name).toBe('string');
      expect((f.properties.name as string).length).toBeGreaterThan(0);
    }
    const france = shown('country-labels', 4).find((f) => f.properties.name === 'France');
    expect(france?.properties).toMatchObject({ name_fr: 'France', name_de: 'Frankreich', name_ja: 'フランス' });
  });
});
