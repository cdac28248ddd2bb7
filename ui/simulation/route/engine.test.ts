import { describe, expect, it } from 'vitest';
import { haversineDistance } from '../geo';
import type { LatLng } from '../types';
import { createLinearWalk } from './linearWalk';
import { createPathIndex } from './pathIndex';
import { fakeRun, north, seededRandom } from './testClock';
import { createSteadyTimer } from '../ticker/ticker';

const A: LatLng = { lat: 39.9, lng: 116.4 };
const B = north(A, 1000);

function randomPath(random: () => number, n: number): LatLng[] {
  const points: LatLng[] = [{ lat: 39.9 + random(), lng: 116.4 + random() }];
  for (let i = 1; i < n; i++) {
    const prev = points[i - 1];
    // About one in five segments has no length, sometimes several in a row.
    points.push(random() < 0.2 ? { ...prev } : { lat: prev.lat + (random() - 0.5) * 0.01, lng: prev.lng + (random() - 0.5) * 0.01 });
  }
  return points;
}

describe('path index', () => {
  it('answers exactly like the linear walk, zero-length segments and single segments included', () => {
    const random = seededRandom(7);
    const paths = [
      [A, B],
      [A, A],
      [A, A, B, B],
      ...Array.from({ length: 30 }, (_, i) => randomPath(random, 2 + i * 7)),
    ];
    for (const points of paths) {
      const index = createPathIndex(points);
      const walk = createLinearWalk(points);
      expect(index.length).toBe(walk.length);
      // Segment ends as fractions are where an off-by-one would show.
      let s = 0;
      const fractions = [0, 1, 0.5, 1e-12, 1 - 1e-12, 1.5, -0.1];
      for (let i = 1; i < points.length; i++) {
        s += haversineDistance(points[i - 1], points[i]);
        if (walk.length > 0) fractions.push(s / walk.length);
      }
      for (let k = 0; k < 50; k++) fractions.push(random());
      for (const f of fractions) expect(index.positionAt(f), `f=${f} on ${points.length} points`).toEqual(walk.positionAt(f));
    }
  });

  it('places the ends on the first and last point, and names the segment of a fraction', () => {
    const C = north(A, 2000);
    const index = createPathIndex([A, B, B, C]);
    expect(index.positionAt(0)).toEqual(A);
    expect(index.positionAt(2)).toEqual(C);
    expect([0, 0.25, 0.5, 0.75, 1, 2].map(index.segmentAt)).toEqual([0, 0, 0, 2, 2, 2]);
  });
});

/** Metres moved per second between consecutive emitted positions. */
const speeds = (moves: { t: number; p: LatLng }[]) =>
  moves.slice(1).map((m, i) => ({
    v: haversineDistance(moves[i].p, m.p) / ((m.t - moves[i].t) / 1000),
    still: haversineDistance(moves[i].p, m.p) === 0,
    // The first step after a micro-pause covers one frame, not the whole gap.
    afterPause: m.t - moves[i].t > 100,
  }));

describe('a run along the path', () => {
  it('10 m/s over 1000 m takes 100 s, passes half way at 50 s and ends exactly at B', () => {
    const run = fakeRun({ speed: 10 });
    expect(run.start([A, B])).toBe(true);
    let halfAt = 0;
    run.frames(200, () => {
      if (!halfAt && run.rec.display.progress >= 0.5) halfAt = run.time();
      return run.rec.finished !== null;
    });
    expect(halfAt / 1000).toBeCloseTo(50, 1);
    expect(run.rec.finished!.t / 1000).toBeCloseTo(100, 1);
    expect(run.rec.finished!.p).toEqual(B);
    expect(run.rec.writes.at(-1)!.p).toEqual(B);
    expect(run.rec.display).toEqual({ progress: 1, lap: 1 });
    expect(run.runner.isRunning()).toBe(false);
    expect(run.hasFrame() || run.hasTimer()).toBe(false);
  });

  it('moves the marker every frame and writes the store 7 to 9 times a second', () => {
    const run = fakeRun({ speed: 10 });
    run.start([A, B]);
    run.frames(10);
    expect(run.rec.moves.length).toBeGreaterThanOrEqual(599);
    const gaps = run.rec.writes.slice(1).map((w, i) => w.t - run.rec.writes[i].t);
    expect(Math.min(...gaps)).toBeGreaterThan(120);
    expect(run.rec.writes.length / 10).toBeGreaterThanOrEqual(7);
    expect(run.rec.writes.length / 10).toBeLessThanOrEqual(9);
  });

  it.each([
    ['round trip, 2 passes: A→B→A', 'roundTrip', 2, A, 200],
    ['round trip, 3 passes: ends at B', 'roundTrip', 3, B, 300],
    ['circular, 1 pass: glides back to A', 'circular', 1, A, 105],
  ] as const)('%s', (_name, loopMode, loopCount, end, seconds) => {
    const run = fakeRun({ speed: 10 });
    run.start([A, B], { loopMode, loopCount });
    run.frames(seconds + 10, () => run.rec.finished !== null);
    expect(run.rec.finished!.p).toEqual(end);
    expect(run.rec.finished!.t / 1000).toBeCloseTo(seconds, 0);
  });

  it('circular with 2 passes: half way at the end of the first 5 s glide, ends at A', () => {
    const run = fakeRun({ speed: 10 });
    run.start([A, B], { loopMode: 'circular', loopCount: 2 });
    run.frames(100);
    expect(run.rec.display.progress).toBeCloseTo(0.25, 2);
    run.frames(0.5);
    expect(run.rec.moves.at(-1)!.p.lat).toBeLessThan(B.lat);
    run.frames(4.4);
    expect(run.rec.display.progress).toBeLessThan(0.5);
    run.frames(0.2);
    expect(run.rec.display.progress).toBeCloseTo(0.5, 2);
    expect(run.rec.moves.at(-1)!.p.lat).toBeCloseTo(A.lat, 4);
    run.frames(200, () => run.rec.finished !== null);
    expect(run.rec.finished!.p).toEqual(A);
    expect(run.rec.finished!.t / 1000).toBeCloseTo(210, 0);
  });

  it('a 60 s pause does not count as travel, and a speed changed meanwhile applies on resume', () => {
    const run = fakeRun({ speed: 10 });
    run.start([A, B]);
    run.frames(30);
    run.runner.pause();
    const at = run.rec.moves.at(-1)!.p;
    const moves = run.rec.moves.length;
    expect(run.hasFrame() || run.hasTimer()).toBe(false);
    run.idle(60_000);
    run.rec.speed = 20;
    run.runner.resume();
    run.frame();
    expect(run.rec.moves.length).toBe(moves + 1);
    // One frame at the new speed from where it stood.
    expect(haversineDistance(at, run.rec.moves.at(-1)!.p)).toBeCloseTo(20 / 60, 3);
    run.frames(100, () => run.rec.finished !== null);
    // 300 m at 10 m/s, 60 s standing, 700 m at 20 m/s.
    expect(run.rec.finished!.t / 1000).toBeCloseTo(30 + 60 + 35, 0);
    expect(run.rec.finished!.p).toEqual(B);
  });

  it('A = B moves nothing and ends at once', () => {
    const run = fakeRun();
    expect(run.start([A, { ...A }])).toBe(false);
    run.frames(1);
    expect(run.rec.moves).toEqual([]);
    expect(run.runner.isRunning()).toBe(false);
  });

  it('stop answers the last position and ends the loop', () => {
    const run = fakeRun();
    run.start([A, B]);
    run.frames(1);
    const last = run.rec.moves.at(-1)!.p;
    expect(run.runner.stop()).toEqual(last);
    expect(run.runner.stop()).toBeNull();
    run.frames(1);
    expect(run.rec.moves.at(-1)!.p).toEqual(last);
  });

  it('turns the heading along the path and back on the return pass', () => {
    const east = { lat: A.lat, lng: A.lng + 0.01 };
    const run = fakeRun({ speed: 100 });
    run.start([A, east], { loopCount: 2 });
    run.frames(3);
    expect(run.rec.headings.at(-1)).toBeCloseTo(Math.PI / 2, 2);
    run.frames(10);
    expect(Math.abs(run.rec.headings.at(-1)!)).toBeCloseTo(Math.PI / 2, 2);
    expect(run.rec.headings.at(-1)!).toBeLessThan(0);
  });
});

describe('realistic mode', () => {
  it('keeps the speed within 0.3× to 1.2× of the set speed and stands still in micro-pauses', () => {
    const long = north(A, 100_000);
    const run = fakeRun({ speed: 10, random: seededRandom(42) });
    run.start([A, long], { realistic: true });
    run.frames(600);
    const steps = speeds(run.rec.moves);
    const moving = steps.filter((s) => !s.still && !s.afterPause);
    expect(Math.min(...moving.map((s) => s.v))).toBeGreaterThanOrEqual(3 - 1e-6);
    expect(Math.max(...moving.map((s) => s.v))).toBeLessThanOrEqual(12 + 1e-6);
    // Some variation happened, and no emitted step stood still: pauses emit nothing.
    expect(Math.max(...moving.map((s) => s.v)) - Math.min(...moving.map((s) => s.v))).toBeGreaterThan(2);
    expect(steps.some((s) => s.still)).toBe(false);
    // Micro-pauses leave gaps of 0.5 to 2 s between emitted positions.
    const gaps = run.rec.moves.slice(1).map((m, i) => m.t - run.rec.moves[i].t);
    const pauses = gaps.filter((g) => g > 100);
    expect(pauses.length).toBeGreaterThan(0);
    for (const g of pauses) expect(g).toBeGreaterThanOrEqual(500);
    for (const g of pauses) expect(g).toBeLessThanOrEqual(2000 + 20);
  });
});

describe('frames and timer ticks', () => {
  it('the timer drives the run while frames stop, at the same speed', () => {
    const run = fakeRun({ speed: 10 });
    run.start([A, B]);
    run.frames(5);
    const before = run.rec.moves.at(-1)!.p;
    // No frames from here: the first ticks wait for the stall, then every tick moves.
    for (let i = 0; i < 600; i++) run.tick();
    const after = run.rec.moves.at(-1)!.p;
    expect(haversineDistance(before, after)).toBeCloseTo(100, 0);
    const writes = run.rec.writes.filter((w) => w.t > 6000 && w.t <= 15000).length / 9;
    expect(writes).toBeGreaterThanOrEqual(7);
    expect(writes).toBeLessThanOrEqual(9);
    // Frames come back: they drive again, and the timer stays quiet while they do.
    const moves = run.rec.moves.length;
    run.frame();
    run.tick(1);
    expect(run.rec.moves.length).toBe(moves + 1);
  });
});

describe('steady timer', () => {
  const pageTimer = () => {
    const running = new Map<number, () => void>();
    let id = 0;
    return {
      running,
      setInterval: ((fn: () => void) => (running.set(++id, fn), id)) as unknown as typeof setInterval,
      clearInterval: ((n: number) => void running.delete(n)) as unknown as typeof clearInterval,
    };
  };

  it('ticks from the worker, and from a page timer when no worker can start or one dies', () => {
    const listeners: Record<string, () => void> = {};
    const posted: unknown[] = [];
    const worker = { postMessage: (m: unknown) => posted.push(m), addEventListener: (type: string, fn: () => void) => void (listeners[type] = fn) };
    const page = pageTimer();
    const timer = createSteadyTimer(() => worker, page);
    let ticks = 0;
    const stop = timer(16, () => ticks++);
    listeners.message();
    expect(ticks).toBe(1);
    expect(page.running.size).toBe(0);
    listeners.error();
    expect(page.running.size).toBe(1);
    stop();
    expect(page.running.size).toBe(0);
    expect(posted).toEqual([{ interval: 16 }]);

    const noWorker = pageTimer();
    const stop2 = createSteadyTimer(() => {
      throw new Error('no workers here');
    }, noWorker)(16, () => ticks++);
    [...noWorker.running.values()][0]();
    expect(ticks).toBe(2);
    stop2();
    expect(noWorker.running.size).toBe(0);
  });
});
