import { haversineDistance, lerpPoint } from '../geo';
import type { LatLng } from '../types';

/**
 * The plain way to place a fraction on a path: walk the segments from the
 * start on every call. `PathIndex` must answer exactly like this; tests and
 * the benchmark hold it against this walk.
 */
export function createLinearWalk(points: readonly LatLng[]) {
  const lengths = points.slice(1).map((p, i) => haversineDistance(points[i], p));
  const length = lengths.reduce((s, l) => s + l, 0);
  return {
    points,
    length,
    positionAt(f: number): LatLng {
      const target = f * length;
      let s = 0;
      for (let i = 0; i < lengths.length; i++) {
        if (s + lengths[i] >= target) {
          return lengths[i] === 0 ? { ...points[i] } : lerpPoint(points[i], points[i + 1], (target - s) / lengths[i]);
        }
        s += lengths[i];
      }
      return { ...points[points.length - 1] };
    },
  };
}
