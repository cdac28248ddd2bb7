import mapboxgl from 'mapbox-gl';
import 'mapbox-gl/dist/mapbox-gl.css';
import { wrapGlMap, type GlMap, type GlMarkerClass } from './glMap';
import { DEFAULT_MAPBOX_API_URL, type MapRenderer, type RendererOptions } from './types';

export const mapboxStyleUrl = (id: string) => `mapbox://styles/mapbox/${id}`;

/** Status or message of the library's error that means the token is missing or refused. */
export function isTokenError(error: unknown): boolean {
  const e = error as { status?: unknown; message?: unknown } | null;
  if (!e) return false;
  if (e.status === 401 || e.status === 403) return true;
  return typeof e.message === 'string' && /access token/i.test(e.message);
}

export function createMapboxRenderer(opts: RendererOptions): MapRenderer {
  const { mapboxToken, mapboxApiUrl } = opts.config;
  mapboxgl.accessToken = mapboxToken;
  const local = mapboxApiUrl !== '' && mapboxApiUrl !== DEFAULT_MAPBOX_API_URL;
  if (local) mapboxgl.baseApiUrl = mapboxApiUrl;
  const map = new mapboxgl.Map({
    container: opts.container,
    style: mapboxStyleUrl(opts.styleId),
    center: [opts.center.lng, opts.center.lat],
    zoom: opts.zoom,
    attributionControl: false,
    logoPosition: 'bottom-right',
    // A local stand-in for the service answers glyph requests empty: draw labels with local fonts.
    ...(local ? { localFontFamily: 'sans-serif' } : {}),
  });
  let rejected = false;
  map.on('error', (e: { error?: unknown }) => {
    if (!rejected && isTokenError(e.error)) {
      rejected = true;
      opts.onTokenRejected?.();
    } else opts.onError?.(e.error);
  });
  return wrapGlMap('mapbox', map as unknown as GlMap, mapboxgl.Marker as unknown as GlMarkerClass, mapboxStyleUrl);
}
