// @vitest-environment node
/**
 * Importing a recorded track of 100 000 points: reading the GPX text (times
 * and elevations on every point) and preparing the path for the movement
 * loop, both ways it runs (at a speed, and on the recorded clock).
 */
import { bench, describe } from 'vitest';
import { readGpx } from '../../ui/simulation/gpx/import/readGpx';
import { trackFrom } from '../../ui/simulation/gpx/import/tracks';
import { createPathIndex } from '../../ui/simulation/route/pathIndex';
import { createTimedPath } from '../../ui/simulation/route/timedPath';

const N = 100_000;
const lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<gpx version="1.1" creator="bench" xmlns="http://www.topografix.com/GPX/1/1">', '<trk><name>Bench</name><trkseg>'];
for (let i = 0, lat = 39.9042, lng = 116.4074; i < N; i++) {
  lat += 0.000012 * Math.sin(i * 0.0037) + 0.000004;
  lng += 0.000016 * Math.cos(i * 0.0021);
  const time = new Date(Date.UTC(2026, 2, 1) + i * 1000).toISOString();
  lines.push(`  <trkpt lat="${lat.toFixed(6)}" lon="${lng.toFixed(6)}"><ele>${(40 + (i % 50) / 10).toFixed(1)}</ele><time>${time}</time></trkpt>`);
}
lines.push('</trkseg></trk>', '</gpx>');
const text = lines.join('\n');

let sink = 0;
describe(`import of a ${N.toLocaleString('en')}-point track (${(text.length / 1e6).toFixed(1)} MB)`, () => {
  bench(
    'read + index (budget 1000 ms)',
    () => {
      const track = trackFrom(readGpx(text), 0, 'bench.gpx');
      sink += createPathIndex(track.points).length + createTimedPath(track.points, track.times!).length;
    },
    { time: 3000, iterations: 3, warmupIterations: 1 },
  );
});
