import type { ExpressionSpecification, LayerSpecification, StyleSpecification, SymbolLayerSpecification } from '@maplibre/maplibre-gl-style-spec';
import { offlineTileUrl } from './offlineTiles';
import { TILE_SOURCES } from './tileArchive.mjs';

export type OfflineTheme = 'light' | 'dark';

interface Palette {
  water: string;
  land: string;
  river: string;
  border: string;
  borderCase: string;
  placeText: string;
  placeHalo: string;
  capitalText: string;
  countryText: string;
  waterText: string;
  dot: string;
}

// Light after the daytime street map, dark after the night navigation map the online path shows.
const PALETTES: Record<OfflineTheme, Palette> = {
  light: {
    water: '#a9cfee',
    land: '#f4f1ea',
    river: '#9cc6ea',
    border: '#a08fb6',
    borderCase: '#f4f1ea',
    placeText: '#3b3b46',
    placeHalo: '#fbfaf7',
    capitalText: '#22222b',
    countryText: '#6b5f7c',
    waterText: '#4f7fa8',
    dot: '#59596a',
  },
  dark: {
    water: '#0c1a2b',
    land: '#1f2a3a',
    river: '#27496d',
    border: '#5f6f8c',
    borderCase: '#1f2a3a',
    placeText: '#c9d2e0',
    placeHalo: '#141c28',
    capitalText: '#e8edf5',
    countryText: '#8e9cb5',
    waterText: '#5d83ab',
    dot: '#a9b5c8',
  },
};

/** Labels draw with the system's fonts: the style names no glyph address, so the family is taken from these names. */
const REGULAR = ['Noto Sans Regular'];
const BOLD = ['Noto Sans Bold'];
const ITALIC = ['Noto Sans Italic'];

/** The label text until the map view switches it to the UI language. */
const LABEL_TEXT: ExpressionSpecification = ['coalesce', ['get', 'name_en'], ['get', 'name']];
const SHOWN_FROM_ZOOM: ExpressionSpecification = ['<=', ['get', 'z'], ['zoom']];
// Large places get a dot up to this zoom.
const DOTS_UNTIL = 7;

const NATURAL_EARTH = 'Made with Natural Earth';
const GEONAMES = 'Places: GeoNames (CC BY 4.0)';

function source(name: string, attribution: string) {
  // Beyond its last zoom a source's tiles are only enlarged: the data is no finer than that.
  return { type: 'vector' as const, tiles: [offlineTileUrl(name)], maxzoom: TILE_SOURCES[name], attribution };
}

/**
 * The bundled world map in the theme's colours, for maplibre-gl: land, lakes,
 * rivers, country borders, country, lake and place names. The sources are
 * vector tiles from the app's own archive (see offlineTiles.ts); no glyphs and
 * no sprite are needed.
 */
export function offlineStyle(theme: OfflineTheme): StyleSpecification {
  const c = PALETTES[theme];
  const placeLabelLayout = {
    'text-field': LABEL_TEXT,
    'text-font': ['case', ['has', 'capital'], ['literal', BOLD], ['literal', REGULAR]],
    // Bigger places first when labels collide.
    'symbol-sort-key': ['get', 'z'],
    'text-size': ['interpolate', ['linear'], ['zoom'], 2, ['-', 14, ['get', 'z']], 6, ['-', 17, ['*', 0.6, ['get', 'z']]], 10, ['-', 21, ['*', 0.6, ['get', 'z']]]],
    'text-max-width': 8,
    'text-padding': 3,
  } satisfies SymbolLayerSpecification['layout'];
  const placeLabelPaint = {
    'text-color': ['case', ['has', 'capital'], c.capitalText, c.placeText],
    'text-halo-color': c.placeHalo,
    'text-halo-width': 1.4,
  } satisfies SymbolLayerSpecification['paint'];
  const layers: LayerSpecification[] = [
    { id: 'water', type: 'background', paint: { 'background-color': c.water } },
    { id: 'land', type: 'fill', source: 'land', 'source-layer': 'land', paint: { 'fill-color': c.land, 'fill-antialias': true } },
    {
      id: 'rivers',
      type: 'line',
      source: 'rivers',
      'source-layer': 'rivers',
      filter: SHOWN_FROM_ZOOM,
      layout: { 'line-join': 'round', 'line-cap': 'round' },
      paint: {
        'line-color': c.river,
        'line-width': ['interpolate', ['linear'], ['zoom'], 2, ['*', ['get', 'w'], 1.2], 6, ['*', ['get', 'w'], 2.5], 10, ['*', ['get', 'w'], 5]],
      },
    },
    { id: 'lakes', type: 'fill', source: 'lakes', 'source-layer': 'lakes', paint: { 'fill-color': c.water } },
    {
      id: 'borders-case',
      type: 'line',
      source: 'borders',
      'source-layer': 'borders',
      minzoom: 3,
      layout: { 'line-join': 'round' },
      paint: { 'line-color': c.borderCase, 'line-width': ['interpolate', ['linear'], ['zoom'], 3, 2, 10, 6], 'line-opacity': 0.6 },
    },
    {
      id: 'borders',
      type: 'line',
      source: 'borders',
      'source-layer': 'borders',
      layout: { 'line-join': 'round' },
      paint: { 'line-color': c.border, 'line-width': ['interpolate', ['linear'], ['zoom'], 1, 0.6, 5, 1, 10, 2] },
    },
    {
      id: 'lake-labels',
      type: 'symbol',
      source: 'area-labels',
      'source-layer': 'area-labels',
      filter: ['all', ['==', ['get', 'kind'], 'lake'], SHOWN_FROM_ZOOM],
      layout: {
        'text-field': LABEL_TEXT,
        'text-font': ITALIC,
        'text-size': ['interpolate', ['linear'], ['zoom'], 3, 10, 10, 14],
        'text-max-width': 6,
      },
      paint: { 'text-color': c.waterText, 'text-halo-color': c.water, 'text-halo-width': 1 },
    },
    {
      id: 'place-dots',
      type: 'circle',
      source: 'place-labels',
      'source-layer': 'place-labels',
      maxzoom: DOTS_UNTIL,
      filter: ['all', ['has', 'dot'], SHOWN_FROM_ZOOM],
      paint: {
        'circle-radius': ['case', ['has', 'capital'], 3, 2.5],
        'circle-color': c.dot,
        'circle-stroke-color': c.placeHalo,
        'circle-stroke-width': 1,
      },
    },
    {
      id: 'place-labels',
      type: 'symbol',
      source: 'place-labels',
      'source-layer': 'place-labels',
      filter: ['all', ['any', ['!', ['has', 'dot']], ['>=', ['zoom'], DOTS_UNTIL]], SHOWN_FROM_ZOOM],
      layout: placeLabelLayout,
      paint: placeLabelPaint,
    },
    // Names of dotted places sit beside the dot, the others on the place itself. Above the
    // plain ones, as labels are placed from the top down: large cities win collisions.
    {
      id: 'place-labels-dotted',
      type: 'symbol',
      source: 'place-labels',
      'source-layer': 'place-labels',
      maxzoom: DOTS_UNTIL,
      filter: ['all', ['has', 'dot'], SHOWN_FROM_ZOOM],
      layout: {
        ...placeLabelLayout,
        'text-variable-anchor': ['left', 'right', 'top', 'bottom'],
        'text-radial-offset': 0.5,
        'text-justify': 'auto',
      },
      paint: placeLabelPaint,
    },
    {
      id: 'country-labels',
      type: 'symbol',
      source: 'area-labels',
      'source-layer': 'area-labels',
      filter: ['all', ['==', ['get', 'kind'], 'country'], SHOWN_FROM_ZOOM],
      maxzoom: 9,
      layout: {
        'text-field': LABEL_TEXT,
        'text-font': BOLD,
        'text-size': ['interpolate', ['linear'], ['zoom'], 1, ['-', 13, ['get', 'z']], 4, ['-', 16, ['get', 'z']], 8, 17],
        'text-transform': 'uppercase',
        'text-letter-spacing': 0.08,
        'text-max-width': 7,
        'symbol-sort-key': ['get', 'z'],
      },
      paint: {
        'text-color': c.countryText,
        'text-halo-color': c.placeHalo,
        'text-halo-width': 1.2,
        'text-opacity': ['interpolate', ['linear'], ['zoom'], 7, 1, 9, 0],
      },
    },
  ];
  return {
    version: 8,
    name: `Terravo offline ${theme}`,
    sources: {
      land: source('land', NATURAL_EARTH),
      borders: source('borders', NATURAL_EARTH),
      lakes: source('lakes', NATURAL_EARTH),
      rivers: source('rivers', NATURAL_EARTH),
      'area-labels': source('area-labels', NATURAL_EARTH),
      'place-labels': source('place-labels', GEONAMES),
    },
    layers,
  };
}
