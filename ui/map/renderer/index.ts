import { DARK_MAP_STYLE } from '../../simulation/simulationStore';
import { loadOfflineModule, type OfflineTheme } from '../offlineMap';
import { streetStyleUrl } from '../streets';
import type { AheadMap, AheadOptions } from './maplibre';
import type { MapRenderer, RendererKind, RendererOptions } from './types';

export * from './types';

/** Mapbox only with a token that has not been refused; otherwise maplibre (the street map or the bundled one). */
export const chooseRenderer = (token: string, rejected: boolean): RendererKind => (token && !rejected ? 'mapbox' : 'maplibre');

/** The maplibre styles have no satellite imagery: every id that is not the dark one shows the light map. */
export const offlineThemeFor = (styleId: string): OfflineTheme => (styleId === DARK_MAP_STYLE ? 'dark' : 'light');

async function loadMaplibre(streetsUrl = '') {
  const [maplibre, { offlineStyle, preloadOfflinePlaces }] = await Promise.all([import('./maplibre'), loadOfflineModule()]);
  // Search and addresses answer from the place list too: index it while the map draws.
  void preloadOfflinePlaces();
  const styleFor = (id: string) => (streetsUrl ? streetStyleUrl(streetsUrl, offlineThemeFor(id)) : offlineStyle(offlineThemeFor(id)));
  return { maplibre, styleFor };
}

let ahead: { streetsUrl: string; made: Promise<AheadMap | null> } | null = null;

/**
 * Makes the maplibre map now, out of sight, for the next
 * `createRenderer('maplibre')` to take: the street map when `streetsUrl` is
 * given, else the bundled one. A failure here is left to that call, which
 * tries again or hears of it through `onError`.
 */
export function prepareMaplibreRenderer(opts: AheadOptions): void {
  ahead ??= {
    streetsUrl: opts.streetsUrl ?? '',
    made: loadMaplibre(opts.streetsUrl)
      .then(({ maplibre, styleFor }) => maplibre.createAheadMaplibre(opts, styleFor))
      .catch(() => null),
  };
}

/**
 * Loads the chosen library (kept out of the start-up bundle) and creates the
 * map, or takes the one made ahead if it shows the same map. Throws what the
 * library throws when it cannot create one (no WebGL).
 */
export async function createRenderer(kind: RendererKind, opts: RendererOptions): Promise<MapRenderer> {
  if (kind === 'mapbox') {
    const { createMapboxRenderer } = await import('./mapbox');
    return createMapboxRenderer(opts);
  }
  const pending = ahead;
  ahead = null;
  const made = pending && (await pending.made);
  if (made) {
    if (pending.streetsUrl === (opts.streetsUrl ?? '')) return made.attach(opts);
    made.discard();
  }
  const { maplibre, styleFor } = await loadMaplibre(opts.streetsUrl);
  return maplibre.createMaplibreRenderer(opts, styleFor);
}
