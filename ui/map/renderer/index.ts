import { DARK_MAP_STYLE } from '../../simulation/simulationStore';
import { loadOfflineModule, type OfflineTheme } from '../offlineMap';
import type { MapRenderer, RendererKind, RendererOptions } from './types';

export * from './types';

/** Mapbox only with a token that has not been refused; otherwise the bundled offline map. */
export const chooseRenderer = (token: string, rejected: boolean): RendererKind => (token && !rejected ? 'mapbox' : 'maplibre');

/** The offline styles have no satellite imagery: every id that is not the dark one shows the light map. */
export const offlineThemeFor = (styleId: string): OfflineTheme => (styleId === DARK_MAP_STYLE ? 'dark' : 'light');

/**
 * Loads the chosen library (kept out of the start-up bundle) and creates the
 * map. Throws what the library throws when it cannot create one (no WebGL).
 */
export async function createRenderer(kind: RendererKind, opts: RendererOptions): Promise<MapRenderer> {
  if (kind === 'mapbox') {
    const { createMapboxRenderer } = await import('./mapbox');
    return createMapboxRenderer(opts);
  }
  const [{ createMaplibreRenderer }, { offlineStyle, preloadOfflinePlaces }] = await Promise.all([import('./maplibre'), loadOfflineModule()]);
  // Search and addresses answer from the place list too: index it while the map draws.
  void preloadOfflinePlaces();
  return createMaplibreRenderer(opts, (id) => offlineStyle(offlineThemeFor(id)));
}
