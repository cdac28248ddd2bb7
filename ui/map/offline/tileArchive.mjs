// The offline map's vector tiles in one file, written by generator/build.mjs
// and read by the page: a page loads one buffer and slices out the few tiles
// a view needs, instead of parsing and cutting every layer's GeoJSON at start.
//
// Layout (little-endian): u32 header length, the header as JSON text, padding
// to 4 bytes, u32 tile keys (sorted per source), u32 offsets (one more than
// keys; counted from the start of the data), then the tile data.

/** Sources cut into tiles, with the zoom their finest tiles are cut at (higher zooms enlarge those). */
export const TILE_SOURCES = {
  land: 6,
  borders: 6,
  lakes: 6,
  rivers: 6,
  'area-labels': 6,
  'place-labels': 8,
};

export const TILE_ARCHIVE_FILE = 'tiles.bin';

/** Tiles of every zoom numbered in one sequence: z0, then z1's four, and so on. */
export const tileKey = (z, x, y) => ((4 ** z - 1) / 3) + y * 2 ** z + x;

/** @param {Record<string, Map<number, Uint8Array>>} tiles source → key → encoded tile */
export function writeTileArchive(tiles) {
  const sources = {};
  const keys = [];
  const blobs = [];
  for (const [name, byKey] of Object.entries(tiles)) {
    const sorted = [...byKey.keys()].sort((a, b) => a - b);
    sources[name] = { first: keys.length, count: sorted.length };
    for (const k of sorted) {
      keys.push(k);
      blobs.push(byKey.get(k));
    }
  }
  const header = new TextEncoder().encode(JSON.stringify({ version: 1, sources }));
  const tableAt = 4 + header.length + ((4 - (header.length % 4)) % 4);
  const dataAt = tableAt + 4 * (2 * keys.length + 1);
  const size = dataAt + blobs.reduce((n, b) => n + b.length, 0);
  const out = new Uint8Array(size);
  const view = new DataView(out.buffer);
  view.setUint32(0, header.length, true);
  out.set(header, 4);
  let offset = 0;
  keys.forEach((k, i) => {
    view.setUint32(tableAt + 4 * i, k, true);
    view.setUint32(tableAt + 4 * (keys.length + i), offset, true);
    out.set(blobs[i], dataAt + offset);
    offset += blobs[i].length;
  });
  view.setUint32(tableAt + 4 * 2 * keys.length, offset, true);
  return out;
}

/** @param {ArrayBuffer} buffer */
export function readTileArchive(buffer) {
  const view = new DataView(buffer);
  const headerLength = view.getUint32(0, true);
  const header = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, headerLength)));
  if (header.version !== 1) throw new Error(`offline map: tile archive version ${header.version}`);
  const tableAt = 4 + headerLength + ((4 - (headerLength % 4)) % 4);
  const total = Object.values(header.sources).reduce((n, s) => n + s.count, 0);
  const keys = new Uint32Array(buffer, tableAt, total);
  const offsets = new Uint32Array(buffer, tableAt + 4 * total, total + 1);
  const dataAt = tableAt + 4 * (2 * total + 1);
  return {
    sources: Object.keys(header.sources),
    /** The encoded tile, or null where the source has nothing (open sea, beyond its zooms). */
    tile(source, z, x, y) {
      const s = header.sources[source];
      if (!s) return null;
      const key = tileKey(z, x, y);
      let lo = s.first;
      let hi = s.first + s.count - 1;
      while (lo <= hi) {
        const mid = (lo + hi) >> 1;
        if (keys[mid] < key) lo = mid + 1;
        else if (keys[mid] > key) hi = mid - 1;
        else return new Uint8Array(buffer, dataAt + offsets[mid], offsets[mid + 1] - offsets[mid]);
      }
      return null;
    },
  };
}
