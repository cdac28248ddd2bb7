import { haversineDistance, lerpPoint } from '../geo';
import type { LatLng } from '../types';
import type { PathIndex } from './pathIndex';

/**
 * A path replayed on its recorded clock. It stands in for a `PathIndex` in the
 * movement loop with `length` in seconds, so the loop's "speed" becomes a
 * replay rate (1 = as recorded) and the fraction of the run is a fraction of
 * the recorded time: every stretch takes its recorded time, stops included.
 */
export interface TimedPath extends PathIndex {
  /** Seconds from the first to the last point. */
  readonly length: number;
  /** Metres along the points. */
  readonly metres: number;
}

const copy = (p: LatLng): LatLng => ({ lat: p.lat, lng: p.lng });

/**
 * `times` are seconds from the start, one per point, never decreasing, the
 * last above 0.
 */
export function createTimedPath(points: readonly LatLng[], times: readonly number[]): TimedPath {
  const n = points.length;
  if (n < 2 || times.length !== n || !(times[n - 1] > times[0])) throw new Error('a timed path needs rising times, one per point');
  const duration = times[n - 1] - times[0];
  let metres = 0;
  for (let i = 0; i < n - 1; i++) metres += haversineDistance(points[i], points[i + 1]);

  /** The first segment whose end time reaches t. */
  const search = (t: number) => {
    let lo = 0;
    let hi = n - 1;
    while (lo < hi) {
      const mid = (lo + hi) >>> 1;
      if (times[mid + 1] - times[0] >= t) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  };

  return {
    points,
    length: duration,
    metres,
    segmentAt: (f) => Math.min(n - 2, search(f * duration)),
    positionAt(f) {
      const t = f * duration;
      const i = search(t);
      if (i >= n - 1) return copy(points[n - 1]);
      const t0 = times[i] - times[0];
      const span = times[i + 1] - times[i];
      if (span <= 0) return copy(points[i + 1]);
      return lerpPoint(points[i], points[i + 1], (t - t0) / span);
    },
  };
}
