// Style documents for the three map styles the app shows. The data is inline
// GeoJSON, so the map draws land, roads and labelled cities without a tile
// encoder; each style has its own colours so a style switch is visible.

import { CITIES, HIGHWAYS, LAND, nameProperties } from './places.mjs';

const PALETTES = {
  'streets-v12': {
    name: 'Mapbox Streets',
    water: '#9cc0f9', land: '#f2efe9', park: '#c8e6a0', coast: '#7aa7e0',
    highway: '#f6b26b', street: '#ffffff', dot: '#555555',
    label: '#333333', halo: '#ffffff',
  },
  'navigation-night-v1': {
    name: 'Mapbox Navigation Night',
    water: '#0e1a2b', land: '#1c2a3a', park: '#1f3a33', coast: '#27405c',
    highway: '#3f8fbf', street: '#2b4a63', dot: '#9fb7cc',
    label: '#c9d6e3', halo: '#0e1a2b',
  },
  'satellite-streets-v12': {
    name: 'Mapbox Satellite Streets',
    water: '#0b2233', land: '#4a5a32', park: '#2f4a1f', coast: '#1d3a4d',
    highway: '#f2d16b', street: '#d9d2b0', dot: '#ffffff',
    label: '#ffffff', halo: '#000000',
  },
};

export const STYLE_IDS = Object.keys(PALETTES);

const feature = (geometry, properties = {}) => ({ type: 'Feature', properties, geometry });
const collection = (features) => ({ type: 'FeatureCollection', features });

function cityGrid(city) {
  // A small street grid and a park around each city centre, so zoomed-in views are not blank.
  const span = 0.05;
  const step = 0.01;
  const lines = [];
  for (let d = -span; d <= span + 1e-9; d += step) {
    lines.push(feature({ type: 'LineString', coordinates: [[city.lng + d, city.lat - span], [city.lng + d, city.lat + span]] },
      { class: 'street' }));
    lines.push(feature({ type: 'LineString', coordinates: [[city.lng - span, city.lat + d], [city.lng + span, city.lat + d]] },
      { class: 'street' }));
  }
  const park = feature({
    type: 'Polygon',
    coordinates: [[[city.lng + 0.012, city.lat + 0.008], [city.lng + 0.028, city.lat + 0.008],
      [city.lng + 0.028, city.lat + 0.02], [city.lng + 0.012, city.lat + 0.02], [city.lng + 0.012, city.lat + 0.008]]],
  }, { class: 'park' });
  return { lines, park };
}

function buildData() {
  const byId = Object.fromEntries(CITIES.map((c) => [c.id, c]));
  const grids = CITIES.map(cityGrid);
  return {
    land: collection(LAND.map((ring) => feature({ type: 'Polygon', coordinates: [ring] }, { class: 'land' }))),
    parks: collection(grids.map((g) => g.park)),
    roads: collection([
      ...HIGHWAYS.map((h) => feature(
        { type: 'LineString', coordinates: h.via.map((id) => [byId[id].lng, byId[id].lat]) },
        { class: 'motorway', ref: h.ref },
      )),
      ...grids.flatMap((g) => g.lines),
    ]),
    places: collection(CITIES.map((c) => feature(
      { type: 'Point', coordinates: [c.lng, c.lat] },
      { class: 'city', id: c.id, ...nameProperties(c.local, c.names) },
    ))),
  };
}

const DATA = buildData();

/** The style document for `id`, or null for an id the fake does not serve. */
export function styleDocument(id) {
  const p = PALETTES[id];
  if (!p) return null;
  const sources = Object.fromEntries(
    Object.entries(DATA).map(([key, data]) => [key, { type: 'geojson', data }]),
  );
  return {
    version: 8,
    name: p.name,
    id,
    owner: 'mapbox',
    metadata: { 'terravo:fake': true },
    center: [0, 20],
    zoom: 1.5,
    sprite: `mapbox://sprites/mapbox/${id}`,
    glyphs: 'mapbox://fonts/mapbox/{fontstack}/{range}.pbf',
    sources,
    layers: [
      { id: 'background', type: 'background', paint: { 'background-color': p.water } },
      { id: 'land', type: 'fill', source: 'land', paint: { 'fill-color': p.land } },
      {
        id: 'coastline', type: 'line', source: 'land',
        paint: { 'line-color': p.coast, 'line-width': 1 },
      },
      { id: 'landuse-park', type: 'fill', source: 'parks', paint: { 'fill-color': p.park } },
      {
        id: 'road-street', type: 'line', source: 'roads', minzoom: 9,
        filter: ['==', ['get', 'class'], 'street'],
        layout: { 'line-join': 'round', 'line-cap': 'round' },
        paint: { 'line-color': p.street, 'line-width': ['interpolate', ['linear'], ['zoom'], 9, 0.5, 16, 8] },
      },
      {
        id: 'road-motorway', type: 'line', source: 'roads',
        filter: ['==', ['get', 'class'], 'motorway'],
        layout: { 'line-join': 'round', 'line-cap': 'round' },
        paint: { 'line-color': p.highway, 'line-width': ['interpolate', ['linear'], ['zoom'], 2, 1, 12, 6] },
      },
      {
        id: 'settlement-dot', type: 'circle', source: 'places',
        paint: { 'circle-color': p.dot, 'circle-radius': 4, 'circle-stroke-color': p.halo, 'circle-stroke-width': 1 },
      },
      {
        id: 'settlement-label', type: 'symbol', source: 'places',
        layout: {
          'text-field': ['coalesce', ['get', 'name_en'], ['get', 'name']],
          'text-font': ['Open Sans Regular', 'Arial Unicode MS Regular'],
          'text-size': 14,
          'text-offset': [0, 0.8],
          'text-anchor': 'top',
        },
        paint: { 'text-color': p.label, 'text-halo-color': p.halo, 'text-halo-width': 1.5 },
      },
    ],
  };
}
