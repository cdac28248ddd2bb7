import type { LatLng } from '../types';
import type { RunOptions } from './frameStep';
import { createRouteRunner, type RunDisplay } from './routeRunner';
import { fakeTicker } from '../ticker/fakeTicker';

/** Deterministic uniform numbers in [0, 1). */
export function seededRandom(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export { fakeTicker };

/** A runner on a fake clock, recording what it emits. */
export function fakeRun(opts: { speed?: number; random?: () => number } = {}) {
  const clock = fakeTicker();
  const rec = {
    speed: opts.speed ?? 10,
    moves: [] as { t: number; p: LatLng }[],
    writes: [] as { t: number; p: LatLng }[],
    headings: [] as number[],
    display: { progress: 0, lap: 0 } as RunDisplay,
    finished: null as { t: number; p: LatLng } | null,
  };
  const ticker = clock.ticker;
  const runner = createRouteRunner({
    ticker,
    now: clock.now,
    random: opts.random ?? (() => 0.5),
    speed: () => rec.speed,
    move: (p) => rec.moves.push({ t: clock.now(), p }),
    write: (p) => rec.writes.push({ t: clock.now(), p }),
    heading: (h) => rec.headings.push(h),
    display: (d) => {
      rec.display = d;
    },
    finished: (p) => {
      rec.finished = { t: clock.now(), p };
    },
  });
  return {
    ...clock,
    runner,
    rec,
    start: (points: LatLng[], options: Partial<RunOptions> = {}) =>
      runner.start(points, { loopCount: 1, loopMode: 'roundTrip', realistic: false, ...options }),
    time: clock.now,
  };
}

const DEG = 180 / Math.PI;
/** A point `metres` north of p along the meridian (exact for the haversine distance). */
export const north = (p: LatLng, metres: number): LatLng => ({ lat: p.lat + (metres / 6371000) * DEG, lng: p.lng });
