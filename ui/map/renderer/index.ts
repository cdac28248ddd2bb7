import { DARK_MAP_STYLE } from '../../simulation/simulationStore';
import { loadOfflineModule, type OfflineTheme } from '../offlineMap';
import type { AheadMap, AheadOptions } from './maplibre';
import type { MapRenderer, RendererKind, RendererOptions } from './types';

export * from './types';

/** Mapbox only with a token that has not been refused; otherwise the bundled offline map. */
export const chooseRenderer = (token: string, rejected: boolean): RendererKind => (token && !rejected ? 'mapbox' : 'maplibre');

/** The offline styles have no satellite imagery: every id that is not the dark one shows the light map. */
export const offlineThemeFor = (styleId: string): OfflineTheme => (styleId === DARK_MAP_STYLE ? 'dark' : 'light');

async function loadMaplibre() {
  const [maplibre, { offlineStyle, preloadOfflinePlaces }] = await Promise.all([import('./maplibre'), loadOfflineModule()]);
  // Search and addresses answer from the place list too: index it while the map draws.
  void preloadOfflinePlaces();
  return { maplibre, styleFor: (id: string) => offlineStyle(offlineThemeFor(id)) };
}

let ahead: Promise<AheadMap | null> | null = null;

/**
 * Makes the offline map now, out of sight, for the next `createRenderer('maplibre')`
 * to take. Its data is the app's own; nothing goes to the network. A failure
 * here is left to that call, which tries again and reports it.
 */
export function prepareOfflineRenderer(opts: AheadOptions): void {
  ahead ??= loadMaplibre()
    .then(({ maplibre, styleFor }) => maplibre.createAheadMaplibre(opts, styleFor))
    .catch(() => null);
}

/**
 * Loads the chosen library (kept out of the start-up bundle) and creates the
 * map, or takes the offline one made ahead. Throws what the library throws
 * when it cannot create one (no WebGL).
 */
export async function createRenderer(kind: RendererKind, opts: RendererOptions): Promise<MapRenderer> {
  if (kind === 'mapbox') {
    const { createMapboxRenderer } = await import('./mapbox');
    return createMapboxRenderer(opts);
  }
  const made = ahead && (await ahead);
  ahead = null;
  if (made) return made.attach(opts);
  const { maplibre, styleFor } = await loadMaplibre();
  return maplibre.createMaplibreRenderer(opts, styleFor);
}
