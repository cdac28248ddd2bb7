import { haversineDistance, lerpPoint } from '../geo';
import type { LatLng } from '../types';

/**
 * A path prepared for the movement loops: where the position is at a fraction
 * of the whole length. Lookups are a binary search over the cumulative
 * lengths, so a frame costs the same on a 10-point and a 10^6-point path.
 */
export interface PathIndex {
  readonly points: readonly LatLng[];
  /** Metres, the sum of `haversineDistance` over consecutive points. */
  readonly length: number;
  /**
   * The point at fraction f (0..1) of the length: on the first segment whose
   * end reaches f · length, interpolated in degrees; a zero-length segment
   * gives its own start point; past the end, the last point.
   */
  positionAt(f: number): LatLng;
  /** The segment `positionAt(f)` lies on (i runs from point i to i + 1); the last segment past the end. */
  segmentAt(f: number): number;
}

const copy = (p: LatLng): LatLng => ({ lat: p.lat, lng: p.lng });

/** Needs at least one point. */
export function createPathIndex(points: readonly LatLng[]): PathIndex {
  const n = points.length;
  if (n === 0) throw new Error('a path needs at least one point');
  const segments = new Float64Array(Math.max(0, n - 1));
  // ends[i]: summed length up to the end of segment i, added in path order so
  // it equals the running sum of a walk from the start, bit for bit.
  const ends = new Float64Array(Math.max(0, n - 1));
  let sum = 0;
  for (let i = 0; i < n - 1; i++) {
    segments[i] = haversineDistance(points[i], points[i + 1]);
    sum += segments[i];
    ends[i] = sum;
  }
  const length = sum;

  /** The first segment whose end reaches f · length; n - 1 when none does. */
  const search = (target: number) => {
    let lo = 0;
    let hi = n - 1;
    while (lo < hi) {
      const mid = (lo + hi) >>> 1;
      if (ends[mid] >= target) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  };

  return {
    points,
    length,
    segmentAt: (f) => Math.max(0, Math.min(n - 2, search(f * length))),
    positionAt(f) {
      const target = f * length;
      const lo = search(target);
      if (lo >= n - 1) return copy(points[n - 1]);
      const len = segments[lo];
      if (len === 0) return copy(points[lo]);
      const before = lo === 0 ? 0 : ends[lo - 1];
      return lerpPoint(points[lo], points[lo + 1], (target - before) / len);
    },
  };
}
