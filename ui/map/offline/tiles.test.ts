import { VectorTile } from '@mapbox/vector-tile';
import { PbfReader } from 'pbf';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { GENERATE_TIMEOUT, readGenerated, readGeneratedBytes } from './generatedFilesForTests';
import { createTileLoader } from './offlineTiles';
import { readTileArchive, TILE_ARCHIVE_FILE, TILE_SOURCES, writeTileArchive, type TileArchive } from './tileArchive.mjs';

type Position = [number, number];
interface Collection {
  features: { geometry: { type: string; coordinates: unknown }; properties: Record<string, unknown> }[];
}

const EXTENT = 8192;
/** Web Mercator position of a point in tile units at zoom z: [tile x, tile y, x inside, y inside]. */
function inTile([lng, lat]: Position, z: number) {
  const n = 2 ** z;
  const x = ((lng + 180) / 360) * n;
  const s = Math.sin((lat * Math.PI) / 180);
  const y = (0.5 - Math.log((1 + s) / (1 - s)) / (4 * Math.PI)) * n;
  const tx = Math.floor(x);
  const ty = Math.floor(y);
  // The antimeridian's east side is the west edge of the first tile.
  return [tx % n, ty, (x - tx) * EXTENT, (y - ty) * EXTENT];
}

let archive: TileArchive;
const geojson = new Map<string, Collection>();
beforeAll(async () => {
  archive = readTileArchive(await readGeneratedBytes(TILE_ARCHIVE_FILE));
  for (const name of Object.keys(TILE_SOURCES)) geojson.set(name, (await readGenerated(`${name}.json`)) as Collection);
}, GENERATE_TIMEOUT);

const layer = (source: string, z: number, x: number, y: number) => {
  const bytes = archive.tile(source, z, x, y);
  return bytes ? new VectorTile(new PbfReader(bytes)).layers[source] : undefined;
};

describe('offline map tiles', () => {
  it.each(['place-labels', 'area-labels'])('%s: each zoom has every feature its layers show there, once, and no more', (source) => {
    const maxzoom = TILE_SOURCES[source];
    for (let z = 0; z <= maxzoom; z++) {
      // Points owned by each tile (the buffer repeats a neighbour's), by name.
      const names: string[] = [];
      for (let y = 0; y < 2 ** z; y++)
        for (let x = 0; x < 2 ** z; x++) {
          const l = layer(source, z, x, y);
          for (let i = 0; l && i < l.length; i++) {
            const f = l.feature(i);
            const [p] = f.loadGeometry()[0];
            if (p.x >= 0 && p.x < EXTENT && p.y >= 0 && p.y < EXTENT) names.push(String(f.properties.name));
          }
        }
      const expected = geojson.get(source)!.features.filter((f) => z === maxzoom || (f.properties.z as number) <= z);
      expect(names.sort(), `zoom ${z}`).toEqual(expected.map((f) => String(f.properties.name)).sort());
    }
  });

  it('the finest land tiles keep every corner of the coastline', () => {
    const z = TILE_SOURCES.land;
    const rings = geojson.get('land')!.features.flatMap((f) =>
      f.geometry.type === 'Polygon' ? (f.geometry.coordinates as Position[][]) : (f.geometry.coordinates as Position[][][]).flat(),
    );
    const corners = new Map<string, Set<string>>();
    const cornersOf = (tx: number, ty: number) => {
      const key = `${tx}/${ty}`;
      let set = corners.get(key);
      if (!set) {
        const l = layer('land', z, tx, ty);
        set = new Set();
        for (let k = 0; l && k < l.length; k++) for (const ring of l.feature(k).loadGeometry()) for (const p of ring) set.add(`${p.x},${p.y}`);
        corners.set(key, set);
      }
      return set;
    };
    let missing = 0;
    let checked = 0;
    // Every 25th corner of every 5th ring, small islands included; one tile unit of rounding either way.
    for (let r = 0; r < rings.length; r += 5)
      for (let i = 0; i < rings[r].length; i += 25) {
        const [tx, ty, px, py] = inTile(rings[r][i], z);
        const set = cornersOf(tx, ty);
        checked++;
        let near = false;
        for (let dx = -1; dx <= 1 && !near; dx++) for (let dy = -1; dy <= 1 && !near; dy++) near = set.has(`${Math.round(px) + dx},${Math.round(py) + dy}`);
        if (!near) missing++;
      }
    expect(checked).toBeGreaterThan(1000);
    expect(missing).toBe(0);
  });

  it('the world view is simplified: its land is a small part of the finest land', () => {
    const bytes = (z: number) => {
      let n = 0;
      for (let y = 0; y < 2 ** z; y++) for (let x = 0; x < 2 ** z; x++) n += archive.tile('land', z, x, y)?.length ?? 0;
      return n;
    };
    expect(bytes(0)).toBeLessThan(bytes(TILE_SOURCES.land) / 10);
  });
});

describe('tile archive and loader', () => {
  const small = () =>
    writeTileArchive({
      land: new Map([[0, Uint8Array.of(1, 2, 3)], [3, Uint8Array.of(4)]]),
      rivers: new Map([[1, Uint8Array.of(9, 9)]]),
    });

  it('finds each source\'s tiles by zoom, x and y, and nothing elsewhere', () => {
    const a = readTileArchive(small().buffer as ArrayBuffer);
    expect(Array.from(a.tile('land', 0, 0, 0)!)).toEqual([1, 2, 3]);
    // Key 3 is zoom 1, x 0, y 1.
    expect(Array.from(a.tile('land', 1, 0, 1)!)).toEqual([4]);
    expect(Array.from(a.tile('rivers', 1, 0, 0)!)).toEqual([9, 9]);
    expect(a.tile('land', 1, 0, 0)).toBeNull();
    expect(a.tile('rivers', 0, 0, 0)).toBeNull();
    expect(a.tile('roads', 0, 0, 0)).toBeNull();
  });

  it('fetches the archive once, answers a missing tile with an empty one and a strange address with an error', async () => {
    const fetchIt = vi.fn(async () => small().buffer as ArrayBuffer);
    const loader = createTileLoader(fetchIt);
    const [a, b, c] = await Promise.all([
      loader.loadTile({ url: 'terravo-offline://land/0/0/0' }),
      loader.loadTile({ url: 'terravo-offline://land/5/3/7' }),
      loader.loadTile({ url: 'terravo-offline://lakes/0/0/0' }),
    ]);
    expect(Array.from(new Uint8Array(a.data))).toEqual([1, 2, 3]);
    expect(b.data.byteLength).toBe(0);
    expect(c.data.byteLength).toBe(0);
    await expect(loader.loadTile({ url: 'terravo-offline://land/0/0' })).rejects.toThrow(/no such tile/);
    expect(fetchIt).toHaveBeenCalledTimes(1);
  });

  it('tries the archive again after a failed fetch', async () => {
    const fetchIt = vi.fn<() => Promise<ArrayBuffer>>().mockRejectedValueOnce(new Error('gone')).mockResolvedValue(small().buffer as ArrayBuffer);
    const loader = createTileLoader(fetchIt);
    await expect(loader.loadTile({ url: 'terravo-offline://land/0/0/0' })).rejects.toThrow('gone');
    expect((await loader.loadTile({ url: 'terravo-offline://land/0/0/0' })).data.byteLength).toBe(3);
  });

  it('fetches the archive beside the page, wherever it is served from', async () => {
    const base = document.createElement('base');
    base.href = 'terravo://localhost/index.html';
    document.head.append(base);
    const fetchSpy = vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response(small().buffer as ArrayBuffer));
    try {
      await createTileLoader().loadTile({ url: 'terravo-offline://land/0/0/0' });
      expect(fetchSpy).toHaveBeenCalledWith('terravo://localhost/offline-map/tiles.bin');
    } finally {
      base.remove();
    }
  });
});
