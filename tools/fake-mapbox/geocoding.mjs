// Default answers of the fake Geocoding v5 service, computed from the
// built-in cities. Each function returns {status, body} as the real service
// would answer the same request.

import { CITIES, COUNTRIES, haversineMetres, resolveLang } from './places.mjs';

const ATTRIBUTION = 'NOTICE: © 2025 Mapbox and its suppliers. All rights reserved. Use of this data is subject to the Mapbox Terms of Service (https://www.mapbox.com/about/maps/). This response and the information it contains may not be retained.';

// Most specific first: the order in which a reverse answer lists its features.
const TYPE_ORDER = ['poi', 'address', 'neighborhood', 'locality', 'place', 'district', 'postcode', 'region', 'country'];

// How far from a city centre each kind of feature is found.
const REACH_M = { address: 20000, place: 50000, postcode: 50000, country: 1500000 };

const REVERSE_QUERY = /^(-?\d+(?:\.\d+)?),\s*(-?\d+(?:\.\d+)?)$/;

const fold = (text) => text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase().trim();

function error(status, message) {
  return { status, body: { message } };
}

function parseLimit(raw, fallback) {
  if (raw === undefined) return { limit: fallback };
  const limit = Number(raw);
  if (!Number.isInteger(limit) || limit < 1 || limit > 10) return { error: error(422, 'Limit must be between 1 and 10') };
  return { limit };
}

function parseTypes(raw) {
  if (raw === undefined || raw === '') return null;
  const types = raw.split(',').map((t) => t.trim());
  const bad = types.find((t) => !TYPE_ORDER.includes(t));
  return bad ? { error: error(422, `Type "${bad}" is not a known type. Must be one of: country, region, postcode, district, place, locality, neighborhood, address, and poi`) } : { types };
}

/** Text members of a feature in the requested language, as the service adds them. */
function texts(languageParam, text, placeName) {
  const out = { text, place_name: placeName };
  if (languageParam) {
    const code = languageParam.split(',')[0];
    Object.assign(out, {
      [`text_${code}`]: text, [`place_name_${code}`]: placeName,
      [`language_${code}`]: code, language: code,
    });
  }
  return out;
}

function countryContext(city, lang) {
  const country = COUNTRIES[city.country];
  return { id: `country.${city.n + 9}`, short_code: country.code, text: country.names[lang] };
}

function cityFeature(city, type, languageParam, at) {
  const lang = resolveLang(languageParam?.split(',')[0]);
  const cityName = city.names[lang];
  const countryName = COUNTRIES[city.country].names[lang];
  const center = at ?? [city.lng, city.lat];
  const place = { id: `place.${city.n}`, text: cityName };
  const postcode = { id: `postcode.${city.n + 1}`, text: city.postcode };
  const country = countryContext(city, lang);
  const shapes = {
    place: { id: place.id, ...texts(languageParam, cityName, `${cityName}, ${countryName}`), context: [country] },
    address: {
      id: `address.${city.n + 2}`,
      ...texts(languageParam, city.street, `${city.street}, ${city.postcode} ${cityName}, ${countryName}`),
      context: [postcode, place, country],
    },
    postcode: {
      id: postcode.id,
      ...texts(languageParam, city.postcode, `${city.postcode}, ${cityName}, ${countryName}`),
      context: [place, country],
    },
    country: {
      id: country.id, ...texts(languageParam, countryName, countryName),
      properties: { short_code: country.short_code }, context: [],
    },
  };
  const shape = shapes[type];
  return {
    id: shape.id,
    type: 'Feature',
    place_type: [type],
    relevance: 1,
    properties: shape.properties ?? {},
    ...shape,
    center,
    geometry: { type: 'Point', coordinates: center },
  };
}

function collection(query, features) {
  return { type: 'FeatureCollection', query, features, attribution: ATTRIBUTION };
}

function matchScore(city, q) {
  const names = [city.id.replace('-', ' '), city.local, ...Object.values(city.names)].map(fold);
  if (names.some((n) => n.startsWith(q))) return 3;
  if (names.some((n) => n.includes(q))) return 2;
  if (names.some((n) => n.length > 1 && q.includes(n))) return 1;
  const countries = Object.values(COUNTRIES[city.country].names).map(fold);
  return countries.some((n) => n.startsWith(q) || q.includes(n)) ? 1 : 0;
}

/** Forward search for the decoded `text`; `query` holds the request's query parameters. */
export function forwardGeocode(text, query) {
  const parsed = parseLimit(query.limit, 5);
  if (parsed.error) return parsed.error;
  const types = parseTypes(query.types);
  if (types?.error) return types.error;
  const q = fold(text);
  const words = q.split(/\s+/).filter(Boolean);
  let features = [];
  if (q && (!types || types.types.includes('place'))) {
    features = CITIES.map((city, i) => ({ city, i, score: matchScore(city, q) }))
      .filter((m) => m.score > 0)
      .sort((a, b) => b.score - a.score || a.i - b.i)
      .slice(0, parsed.limit)
      .map((m, rank) => ({ ...cityFeature(m.city, 'place', query.language), relevance: Math.max(0.5, 1 - rank * 0.1) }));
  }
  return { status: 200, body: collection(words, features) };
}

/** Whether a decoded query text is a "lng,lat" pair, which the service answers as a reverse lookup. */
export function reverseCoordinates(text) {
  const m = REVERSE_QUERY.exec(text.trim());
  return m ? { lng: Number(m[1]), lat: Number(m[2]) } : null;
}

/** Reverse lookup of a point; answers the features of the nearest built-in city in reach. */
export function reverseGeocode({ lng, lat }, query) {
  if (lng < -180 || lng > 180) return error(422, 'Longitude must be between -180 and 180');
  if (lat < -90 || lat > 90) return error(422, 'Latitude must be between -90 and 90');
  const types = parseTypes(query.types);
  if (types?.error) return types.error;
  const parsed = parseLimit(query.limit, undefined);
  if (parsed.error) return parsed.error;
  const wanted = types?.types ?? TYPE_ORDER;
  if (parsed.limit > 1 && wanted.length !== 1) {
    return error(422, 'limit must be combined with a single type parameter when reverse geocoding');
  }
  const point = { lat, lng };
  const byDistance = CITIES.map((city) => ({ city, d: haversineMetres(point, city) })).sort((a, b) => a.d - b.d);
  const at = [lng, lat];
  const found = (type) => byDistance.filter((c) => c.d <= (REACH_M[type] ?? -1));
  let features;
  if (parsed.limit > 1) {
    // One type, several answers: the nearest cities offering it.
    features = found(wanted[0]).slice(0, parsed.limit).map((c) => cityFeature(c.city, wanted[0], query.language, at));
  } else {
    features = TYPE_ORDER.filter((t) => wanted.includes(t))
      .flatMap((t) => found(t).slice(0, 1).map((c) => cityFeature(c.city, t, query.language, t === 'country' || t === 'place' ? undefined : at)));
    if (parsed.limit === 1) features = features.slice(0, 1);
  }
  return { status: 200, body: collection([lng, lat], features) };
}
