// @vitest-environment node
/**
 * Cost of the geometry the movement loops run on. Absolute numbers depend on
 * the machine, so each subject is reported next to a baseline measured in the
 * same run: a plain loop doing the same trigonometry on bare numbers.
 */
import { bench, describe } from 'vitest';
import { densifyPath, haversineDistance } from '../../ui/simulation/geo';
import type { LatLng } from '../../ui/simulation/types';

const N = 1000;
// A deterministic walk through Beijing: 1000 points, 20–80 m apart.
const points: LatLng[] = [];
for (let i = 0, lat = 39.9042, lng = 116.4074; i < N; i++) {
  points.push({ lat, lng });
  lat += 0.0002 * Math.sin(i * 0.37) + 0.0003;
  lng += 0.0004 * Math.cos(i * 0.21);
}
const lats = Float64Array.from(points, (p) => p.lat);
const lngs = Float64Array.from(points, (p) => p.lng);
let sink = 0;

describe(`haversineDistance, ${N - 1} pairs per run`, () => {
  bench('baseline: same arithmetic on bare numbers', () => {
    const R = Math.PI / 180;
    let total = 0;
    for (let i = 1; i < N; i++) {
      const a = Math.sin(((lats[i] - lats[i - 1]) * R) / 2);
      const b = Math.sin(((lngs[i] - lngs[i - 1]) * R) / 2);
      const h = a * a + Math.cos(lats[i - 1] * R) * Math.cos(lats[i] * R) * b * b;
      total += 2 * 6371000 * Math.asin(Math.sqrt(h));
    }
    sink += total;
  }, { time: 500 });

  bench('haversineDistance', () => {
    let total = 0;
    for (let i = 1; i < N; i++) total += haversineDistance(points[i - 1], points[i]);
    sink += total;
  }, { time: 500 });
});

const densePoints = densifyPath(points, 5).length;

describe(`densifyPath, ${N} points → ${densePoints} points (step 5 m) per run`, () => {
  bench('baseline: same distances and the same number of new points, inline', () => {
    const R = Math.PI / 180;
    const out: LatLng[] = [points[0]];
    for (let i = 1; i < N; i++) {
      const a = Math.sin(((lats[i] - lats[i - 1]) * R) / 2);
      const b = Math.sin(((lngs[i] - lngs[i - 1]) * R) / 2);
      const h = a * a + Math.cos(lats[i - 1] * R) * Math.cos(lats[i] * R) * b * b;
      const n = Math.max(1, Math.ceil((2 * 6371000 * Math.asin(Math.sqrt(h))) / 5));
      const dLat = lats[i] - lats[i - 1];
      const dLng = lngs[i] - lngs[i - 1];
      for (let k = 1; k <= n; k++) out.push({ lat: lats[i - 1] + (dLat * k) / n, lng: lngs[i - 1] + (dLng * k) / n });
    }
    sink += out.length;
  }, { time: 500 });

  bench('densifyPath', () => {
    sink += densifyPath(points, 5).length;
  }, { time: 500 });
});
