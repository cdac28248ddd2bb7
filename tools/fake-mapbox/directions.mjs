// Default answers of the fake Directions v5 service. Roads are a made-up
// grid: a route snaps each waypoint to it (a few metres away, as a real route
// starts on the nearest road) and runs between them in a staircase of
// east-west and north-south stretches.

import { haversineMetres } from './places.mjs';

const PROFILES = { driving: 13.9, 'driving-traffic': 11.1, walking: 1.4, cycling: 4.2 };
// Legs longer than this are taken to cross an ocean: the service finds no road.
const MAX_LEG_M = 5000000;
const GRID_DEG = 0.0002;

const invalid = (message) => ({ status: 422, body: { code: 'InvalidInput', message } });

function snap(value) {
  return Math.round(value / GRID_DEG) * GRID_DEG;
}

const round6 = (v) => Math.round(v * 1e6) / 1e6;

function legCoordinates(a, b) {
  const metres = haversineMetres(a, b);
  const stairs = Math.max(1, Math.min(12, Math.round(metres / 800)));
  const coords = [];
  for (let i = 0; i < stairs; i++) {
    const t0 = i / stairs;
    const t1 = (i + 1) / stairs;
    const lat0 = a.lat + (b.lat - a.lat) * t0;
    const lng1 = a.lng + (b.lng - a.lng) * t1;
    coords.push([a.lng + (b.lng - a.lng) * t0, lat0], [lng1, lat0]);
  }
  coords.push([b.lng, b.lat]);
  return coords.map(([lng, lat]) => [round6(lng), round6(lat)]);
}

function lineLength(coords) {
  let total = 0;
  for (let i = 1; i < coords.length; i++) {
    total += haversineMetres({ lng: coords[i - 1][0], lat: coords[i - 1][1] }, { lng: coords[i][0], lat: coords[i][1] });
  }
  return total;
}

// Google's encoded polyline algorithm, the service's default geometry format.
export function encodePolyline(coords, precision = 5) {
  const factor = 10 ** precision;
  let out = '';
  let prevLat = 0;
  let prevLng = 0;
  const put = (delta) => {
    let v = delta < 0 ? ~(delta << 1) : delta << 1;
    while (v >= 0x20) {
      out += String.fromCharCode((0x20 | (v & 0x1f)) + 63);
      v >>= 5;
    }
    out += String.fromCharCode(v + 63);
  };
  for (const [lng, lat] of coords) {
    const la = Math.round(lat * factor);
    const ln = Math.round(lng * factor);
    put(la - prevLat);
    put(ln - prevLng);
    prevLat = la;
    prevLng = ln;
  }
  return out;
}

function parseWaypoints(text) {
  const parts = text.replace(/\.json$/, '').split(';');
  const points = [];
  for (const part of parts) {
    const m = /^(-?\d+(?:\.\d+)?),(-?\d+(?:\.\d+)?)$/.exec(part);
    if (!m) return { error: invalid(`Coordinate is invalid: ${part}`) };
    const lng = Number(m[1]);
    const lat = Number(m[2]);
    if (lng < -180 || lng > 180 || lat < -90 || lat > 90) {
      return { error: invalid(`Coordinate is invalid: ${part}`) };
    }
    points.push({ lng, lat });
  }
  if (points.length < 2 || points.length > 25) {
    return { error: invalid('Between 2 and 25 coordinates are required') };
  }
  return { points };
}

/** The answer for `/directions/v5/mapbox/<profile>/<coordinates>` with the decoded query. */
export function directions(profile, coordinateText, query) {
  const speed = PROFILES[profile];
  if (!speed) return { status: 404, body: { message: 'Profile not found' } };
  const parsed = parseWaypoints(decodeURIComponent(coordinateText));
  if (parsed.error) return parsed.error;
  const geometries = query.geometries ?? 'polyline';
  if (!['polyline', 'polyline6', 'geojson'].includes(geometries)) {
    return invalid(`geometries must be one of polyline, polyline6, geojson`);
  }
  const snapped = parsed.points.map((p) => ({ lng: snap(p.lng), lat: snap(p.lat) }));
  const legs = [];
  const coords = [];
  for (let i = 1; i < snapped.length; i++) {
    if (haversineMetres(parsed.points[i - 1], parsed.points[i]) > MAX_LEG_M) {
      return { status: 200, body: { code: 'NoRoute', message: 'No route found', routes: [] } };
    }
    const leg = legCoordinates(snapped[i - 1], snapped[i]);
    const distance = lineLength(leg);
    legs.push({ distance, duration: distance / speed, weight: distance / speed, summary: '', steps: [], via_waypoints: [] });
    coords.push(...(coords.length ? leg.slice(1) : leg));
  }
  const distance = legs.reduce((s, l) => s + l.distance, 0);
  const duration = legs.reduce((s, l) => s + l.duration, 0);
  let geometry;
  if (query.overview === 'false') geometry = undefined;
  else if (geometries === 'geojson') geometry = { type: 'LineString', coordinates: coords };
  else geometry = encodePolyline(coords, geometries === 'polyline6' ? 6 : 5);
  return {
    status: 200,
    body: {
      code: 'Ok',
      routes: [{
        weight_name: 'auto', weight: duration, duration, distance, legs,
        ...(geometry === undefined ? {} : { geometry }),
      }],
      waypoints: snapped.map((p, i) => ({
        distance: haversineMetres(parsed.points[i], p), name: '', location: [round6(p.lng), round6(p.lat)],
      })),
      uuid: `fake-${coords.length}-${Math.round(distance)}`,
    },
  };
}
