import type { LocalPlaces } from './search/geocoding';

export type OfflineTheme = 'light' | 'dark';

/** What the offline map package offers: bundled styles, place search and the nearest-place lookup. */
export interface OfflineModule {
  offlineStyle(theme: OfflineTheme): unknown;
  places?: LocalPlaces;
}

// The bundled offline data lives in ./offline; until it is there, the map
// falls back to a plain land-and-water style of its own.
const modules = import.meta.glob<OfflineModule>('./offline/index.ts');

export async function loadOfflineModule(): Promise<OfflineModule | null> {
  const load = Object.values(modules)[0];
  return load ? load() : null;
}

const COLOURS: Record<OfflineTheme, { water: string; land: string }> = {
  light: { water: '#a8c8ec', land: '#f1efe8' },
  dark: { water: '#0e1a2b', land: '#1f2c3b' },
};

// Coarse continents, [lng, lat] rings: enough to see where one is.
const LAND: [number, number][][] = [
  [[-168, 66], [-140, 70], [-95, 72], [-62, 60], [-55, 48], [-80, 25], [-97, 17], [-78, 8], [-105, 22], [-125, 40], [-124, 49], [-150, 60], [-168, 66]],
  [[-78, 8], [-60, 10], [-35, -6], [-40, -22], [-58, -38], [-68, -55], [-75, -45], [-70, -18], [-81, -5], [-78, 8]],
  [[-10, 36], [-9, 43], [-2, 48], [5, 53], [10, 58], [20, 70], [40, 68], [70, 73], [110, 77], [140, 72], [180, 68], [180, 62], [160, 58], [140, 52], [130, 42], [122, 30], [110, 20], [105, 10], [98, 15], [90, 22], [78, 8], [72, 20], [60, 25], [50, 30], [35, 36], [28, 41], [20, 40], [12, 44], [3, 43], [-5, 36], [-10, 36]],
  [[-17, 21], [-10, 35], [10, 37], [32, 31], [43, 12], [51, 11], [40, -15], [35, -25], [20, -35], [12, -17], [9, 4], [-8, 4], [-17, 14], [-17, 21]],
  [[114, -22], [122, -18], [131, -12], [142, -11], [146, -19], [153, -27], [150, -37], [140, -38], [131, -31], [115, -34], [114, -22]],
  [[-50, 60], [-20, 70], [-22, 82], [-60, 82], [-70, 76], [-50, 60]],
];

/** The stand-in offline style: water, and land as one inline GeoJSON polygon set. */
export function fallbackOfflineStyle(theme: OfflineTheme) {
  const c = COLOURS[theme];
  return {
    version: 8,
    name: `Offline ${theme}`,
    sources: {
      land: {
        type: 'geojson',
        data: {
          type: 'FeatureCollection',
          features: LAND.map((ring) => ({ type: 'Feature', properties: {}, geometry: { type: 'Polygon', coordinates: [ring] } })),
        },
      },
    },
    layers: [
      { id: 'background', type: 'background', paint: { 'background-color': c.water } },
      { id: 'land', type: 'fill', source: 'land', paint: { 'fill-color': c.land } },
    ],
  };
}
