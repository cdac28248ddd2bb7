// @vitest-environment node
/**
 * One frame of a route run on a path of 10^6 points, and one frame of a
 * multi-route run on a 100 km list densified to 5 m pieces (the approached
 * waypoint included): the path index against the walks over every segment
 * (position and look-ahead) that it replaces, both measured in this run.
 */
import { bench, describe } from 'vitest';
import { frameStep, startLoop, initialRealistic, type LoopState, type RunOptions } from '../../ui/simulation/route/frameStep';
import { createLinearWalk } from '../../ui/simulation/route/linearWalk';
import { createPathIndex } from '../../ui/simulation/route/pathIndex';
import type { LatLng } from '../../ui/simulation/types';
import { densifyPath, offsetMeters } from '../../ui/simulation/geo';
import { approachedIndex, legFractions } from '../../ui/simulation/multiRoute/approach';
import { PIECE_METRES } from '../../ui/simulation/multiRoute/multiRoutePanel';

const N = 1_000_000;
// A deterministic wander: about 2 m per point, 2000 km in all.
const points: LatLng[] = [];
for (let i = 0, lat = 39.9042, lng = 116.4074; i < N; i++) {
  points.push({ lat, lng });
  lat += 0.000012 * Math.sin(i * 0.0037) + 0.000004;
  lng += 0.000016 * Math.cos(i * 0.0021);
}

const options: RunOptions = { loopCount: 1, loopMode: 'roundTrip', realistic: false };
const random = () => 0.5;

/** Frames across the whole path, so the walk pays its average cost, not its best. */
function runner(path: Parameters<typeof frameStep>[0], after: (r: ReturnType<typeof frameStep>) => number = () => 0) {
  let state: LoopState = startLoop(initialRealistic(10));
  const dt = 1 / 60;
  // Crosses the path in 4000 frames.
  const speed = path.length / (4000 * dt);
  let sink = 0;
  return () => {
    const r = frameStep(path, state, dt, speed, options, random);
    state = r.finished ? startLoop(state.realistic) : r.state;
    sink += (r.position ? r.position.lat : 0) + after(r);
    return sink;
  };
}

const indexStep = runner(createPathIndex(points));
const walkStep = runner(createLinearWalk(points));

describe(`frame step on a ${N.toLocaleString('en')}-point path`, () => {
  bench('path index (binary search)', () => void indexStep(), { time: 1000 });
  bench('baseline: linear walk over the segments', () => void walkStep(), { time: 3000, iterations: 20 });
});

// 200 waypoints 500 m apart, turning as they go: 100 km, some 20 000 pieces of at most 5 m.
const waypoints: LatLng[] = [{ lat: 39.9042, lng: 116.4074 }];
for (let i = 1; i <= 200; i++) {
  const turn = i * 0.7;
  waypoints.push(offsetMeters(waypoints[i - 1], 500 * Math.cos(turn), 500 * Math.sin(turn)));
}
const pieces = densifyPath(waypoints, PIECE_METRES);
const fractions = legFractions(waypoints);
const approached = (r: ReturnType<typeof frameStep>) => (r.along ? approachedIndex(fractions, r.along.fraction, r.along.forward) : 0);
const multiIndexStep = runner(createPathIndex(pieces), approached);
const multiWalkStep = runner(createLinearWalk(pieces), approached);

describe(`multi-route frame step on ${(createPathIndex(pieces).length / 1000).toFixed(0)} km in ${(pieces.length - 1).toLocaleString('en')} pieces`, () => {
  bench('path index (binary search)', () => void multiIndexStep(), { time: 1000 });
  bench('baseline: linear walks over the pieces', () => void multiWalkStep(), { time: 2000 });
});
