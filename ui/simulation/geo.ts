import type { LatLng } from './types';

export const EARTH_RADIUS_M = 6371000;
/** Metres per degree of latitude (and of longitude at the equator). */
export const METERS_PER_DEGREE = 111320;

const RAD = Math.PI / 180;

/** Great-circle distance in metres. */
export function haversineDistance(a: LatLng, b: LatLng): number {
  const dPhi = (b.lat - a.lat) * RAD;
  const dLambda = (b.lng - a.lng) * RAD;
  const sPhi = Math.sin(dPhi / 2);
  const sLambda = Math.sin(dLambda / 2);
  const h = sPhi * sPhi + Math.cos(a.lat * RAD) * Math.cos(b.lat * RAD) * sLambda * sLambda;
  return 2 * EARTH_RADIUS_M * Math.asin(Math.sqrt(h));
}

/** Initial bearing from a to b in radians, -π..π, 0 north, clockwise positive. */
export function bearing(a: LatLng, b: LatLng): number {
  const phiA = a.lat * RAD;
  const phiB = b.lat * RAD;
  const dLambda = (b.lng - a.lng) * RAD;
  return Math.atan2(
    Math.sin(dLambda) * Math.cos(phiB),
    Math.cos(phiA) * Math.sin(phiB) - Math.sin(phiA) * Math.cos(phiB) * Math.cos(dLambda),
  );
}

/** The same bearing in degrees, 0..360. */
export function bearingDegrees(a: LatLng, b: LatLng): number {
  return ((bearing(a, b) / RAD) + 360) % 360;
}

/** Linear in degrees, not along the great circle: the movement loops rely on short pieces. */
export function lerpPoint(a: LatLng, b: LatLng, t: number): LatLng {
  return { lat: a.lat + (b.lat - a.lat) * t, lng: a.lng + (b.lng - a.lng) * t };
}

export function pathLength(points: readonly LatLng[]): number {
  let total = 0;
  for (let i = 1; i < points.length; i++) total += haversineDistance(points[i - 1], points[i]);
  return total;
}

/**
 * Adds points so that no piece is longer than `step` metres. Every input point
 * stays in the output; a zero-length piece still yields one (duplicate) point.
 */
export function densifyPath(points: readonly LatLng[], step = 5): LatLng[] {
  if (points.length < 2) return points.map((p) => ({ lat: p.lat, lng: p.lng }));
  const out: LatLng[] = [{ lat: points[0].lat, lng: points[0].lng }];
  for (let i = 1; i < points.length; i++) {
    const p = points[i - 1];
    const q = points[i];
    const n = Math.max(1, Math.ceil(haversineDistance(p, q) / step));
    // Each piece ends exactly on its point: a run that stops there reports the point itself.
    for (let k = 1; k < n; k++) out.push(lerpPoint(p, q, k / n));
    out.push({ lat: q.lat, lng: q.lng });
  }
  return out;
}

/** Moves p by metres north and east on the local flat approximation. */
export function offsetMeters(p: LatLng, north: number, east: number): LatLng {
  return {
    lat: p.lat + north / METERS_PER_DEGREE,
    lng: p.lng + east / (METERS_PER_DEGREE * Math.cos(p.lat * RAD)),
  };
}

/** `lng` in −180…180, the same meridian (180 stays 180): what a device accepts. Maps report longitudes past ±180 once panned across the date line. */
export function wrapLongitude(lng: number): number {
  if (lng >= -180 && lng <= 180) return lng;
  const wrapped = ((((lng + 180) % 360) + 360) % 360) - 180;
  return wrapped === -180 && lng > 0 ? 180 : wrapped;
}

/** A point a device can be sent: finite, latitude in −90…90, longitude wrapped into −180…180; null when there is none. */
export function devicePoint(p: LatLng): LatLng | null {
  if (!Number.isFinite(p.lat) || !Number.isFinite(p.lng) || p.lat < -90 || p.lat > 90) return null;
  return { lat: p.lat, lng: wrapLongitude(p.lng) };
}
