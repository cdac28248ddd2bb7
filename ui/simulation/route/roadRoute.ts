import type { LatLng } from '../types';

export type DirectionsProfile = 'driving' | 'walking' | 'cycling';

export interface RoadRouteDeps {
  fetch: typeof fetch;
  config: () => { mapboxToken: string; mapboxApiUrl: string };
  /** The "Navigation Mode" setting, read at each request. */
  profile: () => string;
  log?: Pick<Console, 'log' | 'error'>;
}

/**
 * Resolves the road geometry from start to end (start and end themselves not
 * added), or rejects with "Network error: …", "Directions API error: <status>
 * <body>" or "No route found". Callers fall back to the straight line on any
 * failure. Never asks without a token.
 */
export type FetchRoadRoute = (start: LatLng, end: LatLng) => Promise<LatLng[]>;

const PROFILES: readonly string[] = ['driving', 'walking', 'cycling'];

export const directionsProfile = (value: string): DirectionsProfile =>
  (PROFILES.includes(value) ? value : 'driving') as DirectionsProfile;

/** The request address without the token, as it is logged. */
export function directionsUrl(apiUrl: string, profile: string, start: LatLng, end: LatLng): string {
  const coords = `${String(start.lng)},${String(start.lat)};${String(end.lng)},${String(end.lat)}`;
  return `${apiUrl.replace(/\/+$/, '')}/directions/v5/mapbox/${directionsProfile(profile)}/${coords}?geometries=geojson&overview=full`;
}

const message = (err: unknown) => String((err as { message?: unknown })?.message ?? err);

/** [longitude, latitude] pairs to points; anything else in the list is left out. */
function toPoints(coordinates: unknown): LatLng[] | null {
  if (!Array.isArray(coordinates)) return null;
  const points: LatLng[] = [];
  for (const c of coordinates) {
    if (Array.isArray(c) && Number.isFinite(c[0]) && Number.isFinite(c[1])) points.push({ lat: c[1], lng: c[0] });
  }
  return points;
}

export function createRoadRouter({ fetch, config, profile, log = console }: RoadRouteDeps): FetchRoadRoute {
  return async (start, end) => {
    const { mapboxToken, mapboxApiUrl } = config();
    if (!mapboxToken) throw new Error('No route found');
    const url = directionsUrl(mapboxApiUrl, profile(), start, end);
    log.log('[Directions] Fetching:', url);
    let res: Response;
    try {
      res = await fetch(`${url}&access_token=${encodeURIComponent(mapboxToken)}`);
    } catch (err) {
      log.error('[Directions] Network error:', message(err));
      throw new Error(`Network error: ${message(err)}`);
    }
    if (!res.ok) {
      const body = await res.text().catch(() => '');
      log.error('[Directions] API error:', res.status, body);
      throw new Error(`Directions API error: ${res.status} ${body}`);
    }
    let answer: { routes?: { geometry?: { coordinates?: unknown } }[] } | null = null;
    try {
      answer = await res.json();
    } catch (err) {
      log.error('[Directions] Unreadable response:', message(err));
    }
    const routes = Array.isArray(answer?.routes) ? answer.routes : null;
    log.log('[Directions] Response routes:', routes ? routes.length : 'none');
    const points = routes?.[0] ? toPoints(routes[0].geometry?.coordinates) : null;
    if (!points) {
      log.error('[Directions] No route found in response:', answer);
      throw new Error('No route found');
    }
    log.log('[Directions] Got', points.length, 'waypoints');
    return points;
  };
}
