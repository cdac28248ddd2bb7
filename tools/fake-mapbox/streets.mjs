// A keyless street map for tests: a street grid with buildings and a park
// around one test location, cut into vector tiles at start (zooms 13–17), and
// light and dark styles that point at them.

import GeoJSONVT from 'geojson-vt';
import vtpbf from 'vt-pbf';

/** The app's start position; the streets lie around it. */
export const STREETS_CENTER = { lat: 39.9042, lng: 116.4074 };
export const STREETS_MIN_ZOOM = 13;
export const STREETS_MAX_ZOOM = 17;
export const STREETS_ATTRIBUTION = 'Terravo test streets';

// Block size in degrees (~130 m) and the grid's half width in blocks.
const BLOCK = 0.0012;
const HALF = 6;

const line = (coords, cls) => ({ type: 'Feature', properties: { class: cls }, geometry: { type: 'LineString', coordinates: coords } });
const box = (lng, lat, w, h) => ({
  type: 'Feature',
  properties: {},
  geometry: { type: 'Polygon', coordinates: [[[lng, lat], [lng + w, lat], [lng + w, lat + h], [lng, lat + h], [lng, lat]]] },
});

function streetFeatures() {
  const { lat, lng } = STREETS_CENTER;
  const roads = [];
  const buildings = [];
  const parks = [];
  const span = HALF * BLOCK;
  for (let i = -HALF; i <= HALF; i++) {
    // Every third street is a main road.
    const cls = i % 3 === 0 ? 'primary' : 'minor';
    roads.push(line([[lng - span, lat + i * BLOCK], [lng + span, lat + i * BLOCK]], cls));
    roads.push(line([[lng + i * BLOCK, lat - span], [lng + i * BLOCK, lat + span]], cls));
  }
  for (let x = -HALF; x < HALF; x++) {
    for (let y = -HALF; y < HALF; y++) {
      const west = lng + x * BLOCK;
      const south = lat + y * BLOCK;
      if (x === 1 && y === 1) {
        parks.push(box(west + BLOCK * 0.1, south + BLOCK * 0.1, BLOCK * 0.8, BLOCK * 0.8));
        continue;
      }
      // Two buildings a block, of sizes varying with the block.
      const s = 0.3 + ((x * 7 + y * 13 + 40) % 5) * 0.05;
      buildings.push(box(west + BLOCK * 0.12, south + BLOCK * 0.12, BLOCK * s, BLOCK * 0.3));
      buildings.push(box(west + BLOCK * 0.5, south + BLOCK * 0.5, BLOCK * 0.35, BLOCK * s));
    }
  }
  const collection = (features) => ({ type: 'FeatureCollection', features });
  return { transportation: collection(roads), building: collection(buildings), park: collection(parks) };
}

const LAYERS = (() => {
  const options = { maxZoom: STREETS_MAX_ZOOM, indexMaxZoom: STREETS_MAX_ZOOM, tolerance: 1, buffer: 64 };
  return Object.fromEntries(Object.entries(streetFeatures()).map(([name, data]) => [name, new GeoJSONVT(data, options)]));
})();

/** The tile as protobuf bytes; null outside the tile set's zooms. Empty tiles carry no layers. */
export function streetTile(z, x, y) {
  if (z < STREETS_MIN_ZOOM || z > STREETS_MAX_ZOOM) return null;
  const layers = {};
  for (const [name, index] of Object.entries(LAYERS)) {
    const tile = index.getTile(z, x, y);
    if (tile) layers[name] = tile;
  }
  return Buffer.from(vtpbf.fromGeojsonVt(layers, { version: 2 }));
}

const COLOURS = {
  liberty: { background: '#e8e2d4', park: '#c8e6b0', building: '#d2c6b6', minor: '#ffffff', primary: '#f7c873', casing: '#b9ae9b' },
  dark: { background: '#1d2430', park: '#23412f', building: '#3a4252', minor: '#4b5566', primary: '#8a7a4a', casing: '#111722' },
};

/** The style `name` ("liberty" or "dark") with its tiles at `baseUrl`; null for other names. */
export function streetStyle(name, baseUrl) {
  const c = COLOURS[name];
  if (!c) return null;
  const width = (w) => ({ base: 1.5, stops: [[13, w * 0.4], [17, w * 4]] });
  return {
    version: 8,
    name: `Test streets ${name}`,
    sources: {
      streets: {
        type: 'vector',
        tiles: [`${baseUrl}/openmap/tiles/{z}/{x}/{y}.pbf`],
        minzoom: STREETS_MIN_ZOOM,
        maxzoom: STREETS_MAX_ZOOM,
        attribution: STREETS_ATTRIBUTION,
      },
    },
    layers: [
      { id: 'background', type: 'background', paint: { 'background-color': c.background } },
      { id: 'park', type: 'fill', source: 'streets', 'source-layer': 'park', paint: { 'fill-color': c.park } },
      { id: 'building', type: 'fill', source: 'streets', 'source-layer': 'building', paint: { 'fill-color': c.building } },
      { id: 'road-casing', type: 'line', source: 'streets', 'source-layer': 'transportation', paint: { 'line-color': c.casing, 'line-width': width(3.4) } },
      { id: 'road-minor', type: 'line', source: 'streets', 'source-layer': 'transportation', filter: ['==', ['get', 'class'], 'minor'], paint: { 'line-color': c.minor, 'line-width': width(2.6) } },
      { id: 'road-primary', type: 'line', source: 'streets', 'source-layer': 'transportation', filter: ['==', ['get', 'class'], 'primary'], paint: { 'line-color': c.primary, 'line-width': width(3) } },
    ],
  };
}
