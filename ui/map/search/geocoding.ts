import type { LatLng } from '../../simulation/types';

/** One forward-search answer, as the service gives it. */
export interface Suggestion {
  place_name: string;
  /** [longitude, latitude]. */
  center: [number, number];
}

export interface ReverseResult {
  address: string;
  name?: string;
}

/** The answers from bundled data when Mapbox is not in use. */
export interface LocalPlaces {
  search(text: string, limit: number): Suggestion[] | Promise<Suggestion[]>;
  reverse(lat: number, lng: number): ReverseResult | null | Promise<ReverseResult | null>;
}

export interface GeocoderDeps {
  fetch: typeof fetch;
  config: () => { mapboxToken: string; mapboxApiUrl: string };
  /** The UI language code ("en", "ja", …). */
  language: () => string;
  /** Mapbox is out of use this run. */
  offline: () => boolean;
  local: () => Promise<LocalPlaces | null>;
}

export interface Geocoder {
  /** Up to five suggestions; null on any failure (the caller keeps what it shows). */
  searchPlaces(text: string): Promise<Suggestion[] | null>;
  /** Never rejects: every failure, and the open sea, give null. */
  reverseGeocode(latitude: number, longitude: number): Promise<ReverseResult | null>;
}

const PLACES_PATH = '/geocoding/v5/mapbox.places/';
const REVERSE_TYPES = 'poi,address,place,locality,neighborhood,district,region';

/** The language parameter: the UI code up to the first "-". */
export const languageParam = (code: string) => code.split('-')[0];

const base = (url: string) => url.replace(/\/+$/, '');

export function forwardUrl(apiUrl: string, token: string, text: string, language: string): string {
  const q = new URLSearchParams({ access_token: token, limit: '5', language: languageParam(language) });
  return `${base(apiUrl)}${PLACES_PATH}${encodeURIComponent(text)}.json?${q}`;
}

/** Both reverse requests: places first, postcode second. Numbers in their shortest round-trip form, longitude first. */
export function reverseUrls(apiUrl: string, token: string, p: LatLng, language: string): [string, string] {
  const path = `${base(apiUrl)}${PLACES_PATH}${String(p.lng)},${String(p.lat)}.json`;
  const params = (types: string) => new URLSearchParams({ access_token: token, limit: '1', language: languageParam(language), types });
  return [`${path}?${params(REVERSE_TYPES)}`, `${path}?${params('postcode')}`];
}

type FeatureAnswer = { features?: { place_name?: unknown; text?: unknown }[] };

/** Street addresses carry their postcode in the name already; it is not shown twice. */
const namesPostcode = (placeName: string, postcode: string) =>
  new RegExp(`(^|[\\s,])${postcode.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}($|[\\s,])`).test(placeName);

/** The address line: postcode, comma, blank, place name when there is a postcode; null without a place feature. */
export function buildReverseResult(places: unknown, postcodes: unknown): ReverseResult | null {
  const first = (places as FeatureAnswer | null)?.features?.[0];
  if (!first) return null;
  const placeName = typeof first.place_name === 'string' ? first.place_name : '';
  const postcode = (postcodes as FeatureAnswer | null)?.features?.[0]?.text;
  const address = typeof postcode === 'string' && postcode !== '' && !namesPostcode(placeName, postcode) ? `${postcode}, ${placeName}` : placeName;
  return typeof first.text === 'string' ? { address, name: first.text } : { address };
}

const isSuggestion = (f: unknown): f is Suggestion => {
  const s = f as Suggestion | null;
  return !!s && typeof s.place_name === 'string' && Array.isArray(s.center) && typeof s.center[0] === 'number' && typeof s.center[1] === 'number';
};

export function createGeocoder(deps: GeocoderDeps): Geocoder {
  const getJson = async (url: string): Promise<unknown> => {
    const res = await deps.fetch(url);
    if (!res.ok) throw new Error(`HTTP ${res.status}`);
    return res.json();
  };

  return {
    async searchPlaces(text) {
      try {
        if (deps.offline()) {
          const local = await deps.local();
          return local ? (await local.search(text, 5)).slice(0, 5) : [];
        }
        const { mapboxToken, mapboxApiUrl } = deps.config();
        const answer = (await getJson(forwardUrl(mapboxApiUrl, mapboxToken, text, deps.language()))) as { features?: unknown };
        if (!Array.isArray(answer?.features)) return null;
        return answer.features.filter(isSuggestion).slice(0, 5).map((f) => ({ place_name: f.place_name, center: [f.center[0], f.center[1]] }));
      } catch {
        return null;
      }
    },
    async reverseGeocode(latitude, longitude) {
      try {
        if (deps.offline()) {
          const local = await deps.local();
          return (await local?.reverse(latitude, longitude)) ?? null;
        }
        const { mapboxToken, mapboxApiUrl } = deps.config();
        const [placesUrl, postcodeUrl] = reverseUrls(mapboxApiUrl, mapboxToken, { lat: latitude, lng: longitude }, deps.language());
        const [places, postcodes] = await Promise.all([getJson(placesUrl), getJson(postcodeUrl)]);
        return buildReverseResult(places, postcodes);
      } catch {
        return null;
      }
    },
  };
}
