#!/usr/bin/env node
// What the offline map costs to load before its first view can draw, in the
// form the app ships (one archive of vector tiles) against the GeoJSON files
// it used to fetch, both measured here in the same run. The GeoJSON side does
// what the map library does with such a source: parse it, index it for
// tiles, then cut the view's tiles. The archive side reads its index, slices
// the view's tiles out and decodes them.
//
//   node tools/bench/offline-map-load.mjs [runs]

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { GeoJSONVT } from '@maplibre/geojson-vt';
import { VectorTile } from '@mapbox/vector-tile';
import { PbfReader } from 'pbf';
import { ensureOfflineMap } from '../../ui/map/offline/generator/build.mjs';
import { readTileArchive, TILE_ARCHIVE_FILE, TILE_SOURCES } from '../../ui/map/offline/tileArchive.mjs';

const runs = Number(process.argv[2] ?? 3);
const dir = await ensureOfflineMap();
const sources = Object.keys(TILE_SOURCES);

// First views in a 1280 × 800 window of 512-pixel tiles: the app's (Beijing, at the offline map's
// zoom cap) and the whole world.
const VIEWS = [
  { name: 'start', lng: 116.4074, lat: 39.9042, zoom: 10, width: 1280, height: 800 },
  { name: 'world', lng: 10, lat: 20, zoom: 2, width: 1280, height: 800 },
];
let VIEW = VIEWS[0];
function viewTiles(z) {
  const n = 2 ** z;
  const s = Math.sin((VIEW.lat * Math.PI) / 180);
  const cx = ((VIEW.lng + 180) / 360) * n;
  const cy = (0.5 - Math.log((1 + s) / (1 - s)) / (4 * Math.PI)) * n;
  const scale = 2 ** (VIEW.zoom - z) * 512;
  const tiles = [];
  const y0 = Math.max(0, Math.floor(cy - VIEW.height / 2 / scale));
  const y1 = Math.min(n - 1, Math.floor(cy + VIEW.height / 2 / scale));
  for (let y = y0; y <= y1; y++)
    for (let x = Math.floor(cx - VIEW.width / 2 / scale); x <= Math.floor(cx + VIEW.width / 2 / scale); x++) tiles.push([z, ((x % n) + n) % n, y]);
  return tiles;
}
const tileZoom = (source) => Math.min(VIEW.zoom, TILE_SOURCES[source]);

// The map library's options for a GeoJSON source with maxzoom 12 (tile size 512, extent 8192).
const LIBRARY_OPTIONS = { maxZoom: 12, extent: 8192, tolerance: 6, buffer: 2048, updateable: true };

function loadGeoJson() {
  let features = 0;
  for (const source of sources) {
    const index = new GeoJSONVT(JSON.parse(readFileSync(join(dir, `${source}.json`), 'utf8')), LIBRARY_OPTIONS);
    // GeoJSON sources cut tiles down to the view's zoom (up to their maxzoom 12).
    for (const [, x, y] of viewTiles(VIEW.zoom)) features += index.getTile(VIEW.zoom, x, y)?.features.length ?? 0;
  }
  return features;
}

function loadArchive() {
  const bytes = readFileSync(join(dir, TILE_ARCHIVE_FILE));
  const archive = readTileArchive(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
  let features = 0;
  for (const source of sources)
    for (const [z, x, y] of viewTiles(tileZoom(source))) {
      const tile = archive.tile(source, z, x, y);
      const layer = tile && new VectorTile(new PbfReader(tile.slice())).layers[source];
      for (let i = 0; layer && i < layer.length; i++) features += layer.feature(i).loadGeometry().length > 0 ? 1 : 0;
    }
  return features;
}

function time(fn) {
  const ms = [];
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    fn();
    ms.push(performance.now() - t0);
  }
  return ms.sort((a, b) => a - b)[Math.floor(ms.length / 2)];
}

const size = (file) => readFileSync(join(dir, file)).length;
const geojsonBytes = sources.reduce((n, s) => n + size(`${s}.json`), 0);
const archiveBytes = size(TILE_ARCHIVE_FILE);
const archive = readTileArchive(readFileSync(join(dir, TILE_ARCHIVE_FILE)).buffer);
const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
console.log(`offline map load before the first view can draw, median of ${runs}:`);
for (VIEW of VIEWS) {
  let viewBytes = 0;
  for (const source of sources) for (const [z, x, y] of viewTiles(tileZoom(source))) viewBytes += archive.tile(source, z, x, y)?.length ?? 0;
  const oldMs = time(loadGeoJson);
  const newMs = time(loadArchive);
  console.log(`  ${VIEW.name} view (zoom ${VIEW.zoom}):`);
  console.log(`    GeoJSON files  ${kib(geojsonBytes).padStart(9)} fetched and parsed; parse + index + view tiles ${oldMs.toFixed(0).padStart(6)} ms`);
  console.log(`    tile archive   ${kib(archiveBytes).padStart(9)} fetched, ${kib(viewBytes)} of it decoded; read + view tiles ${newMs.toFixed(1).padStart(6)} ms`);
  console.log(`    ratio archive / GeoJSON: bytes fetched ${(archiveBytes / geojsonBytes).toFixed(2)}, bytes decoded ${(viewBytes / geojsonBytes).toFixed(3)}, time ${(newMs / oldMs).toFixed(3)}`);
}
