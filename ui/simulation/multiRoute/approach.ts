import { haversineDistance } from '../geo';
import type { LatLng } from '../types';

/**
 * For the path [start, W1, …, Wn]: for each leg k (to waypoint k + 1) the share
 * of the whole length covered at its end. The last is 1 whenever there is a length.
 */
export function legFractions(path: readonly LatLng[]): Float64Array {
  const n = Math.max(0, path.length - 1);
  const out = new Float64Array(n);
  let sum = 0;
  for (let k = 0; k < n; k++) {
    sum += haversineDistance(path[k], path[k + 1]);
    out[k] = sum;
  }
  const total = sum === 0 ? 1 : sum;
  for (let k = 0; k < n; k++) out[k] /= total;
  return out;
}

/** The first k with fractions[k] > f (k in lo..hi-1), or hi when there is none. Fractions never decrease. */
function firstAbove(fractions: Float64Array, f: number, lo: number, hi: number): number {
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (fractions[mid] > f) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

/**
 * The waypoint (0-based) being walked towards at fraction f of the path.
 * Forward: the first leg that ends beyond f. Backward: the waypoint the leg
 * under f starts from, so on the first leg, heading for the start, waypoint 0.
 * A binary search: a long list costs a frame no more than a short one.
 */
export function approachedIndex(fractions: Float64Array, f: number, forward: boolean): number {
  const n = fractions.length;
  if (n === 0) return -1;
  if (forward) return Math.min(n - 1, firstAbove(fractions, f, 0, n));
  // The last j in 0..n-2 with fractions[j] < f, i.e. one before the first with fractions[j] >= f.
  let lo = 0;
  let hi = n - 1;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (fractions[mid] >= f) hi = mid;
    else lo = mid + 1;
  }
  return Math.max(0, lo - 1);
}
