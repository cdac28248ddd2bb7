// @vitest-environment node
/**
 * One frame of a route run on a path of 10^6 points: the path index against
 * the walk over every segment that it replaces, both measured in this run.
 */
import { bench, describe } from 'vitest';
import { frameStep, startLoop, initialRealistic, type LoopState, type RunOptions } from '../../ui/simulation/route/frameStep';
import { createLinearWalk } from '../../ui/simulation/route/linearWalk';
import { createPathIndex } from '../../ui/simulation/route/pathIndex';
import type { LatLng } from '../../ui/simulation/types';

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
function runner(path: Parameters<typeof frameStep>[0]) {
  let state: LoopState = startLoop(initialRealistic(10));
  const dt = 1 / 60;
  // Crosses the path in 4000 frames.
  const speed = path.length / (4000 * dt);
  let sink = 0;
  return () => {
    const r = frameStep(path, state, dt, speed, options, random);
    state = r.finished ? startLoop(state.realistic) : r.state;
    sink += r.position ? r.position.lat : 0;
    return sink;
  };
}

const indexStep = runner(createPathIndex(points));
const walkStep = runner(createLinearWalk(points));

describe(`frame step on a ${N.toLocaleString('en')}-point path`, () => {
  bench('path index (binary search)', () => void indexStep(), { time: 1000 });
  bench('baseline: linear walk over the segments', () => void walkStep(), { time: 3000, iterations: 20 });
});
