import type { LatLng } from '../types';
import { frameStep, initialRealistic, startLoop, type LoopState, type RealisticState, type RunOptions } from './frameStep';
import { createPathIndex, type PathIndex } from './pathIndex';
import type { Ticker } from '../ticker/ticker';

/** The store (and through it the devices) gets a position at most this often. */
export const STORE_WRITE_INTERVAL_MS = 120;
/** Smaller turns (0.1°) are not passed on: on a straight stretch the look-ahead only jitters in the last digits. */
export const HEADING_STEP_RAD = (0.1 * Math.PI) / 180;

export interface RunDisplay {
  progress: number;
  lap: number;
}

export interface RouteRunnerDeps {
  ticker: Ticker;
  /** Monotonic milliseconds, the clock of the ticks. */
  now(): number;
  /** Uniform in [0, 1). */
  random(): number;
  /** m/s, read every frame. */
  speed(): number;
  /** Where realistic mode's speed starts; `speed()` at creation when left out. */
  initialSpeed?: number;
  /** Every position, at frame rate: the map marker ("route-move"). */
  move(p: LatLng): void;
  /** The simulated position, at most every 120 ms and always the final point. */
  write(p: LatLng): void;
  heading(radians: number): void;
  display(d: RunDisplay): void;
  /** Each moving frame: the fraction of the path the position is at, and the direction of the pass. */
  along?(fraction: number, forward: boolean): void;
  /** The run reached its end; `write` already has the last point. */
  finished(last: LatLng): void;
}

export interface RouteRunner {
  /**
   * Starts moving along `points` (or a prepared path, such as a timed replay);
   * false, with nothing moved, when the path has no length.
   */
  start(points: readonly LatLng[] | PathIndex, options: RunOptions): boolean;
  pause(): void;
  resume(): void;
  /** Ends the run; answers the last emitted position, which is forgotten. */
  stop(): LatLng | null;
  isRunning(): boolean;
  /** The last emitted position of the run under way. */
  lastPosition(): LatLng | null;
  /** The path of the current or last run. */
  path(): PathIndex | null;
}

/**
 * One movement loop over a path, reusable by every mode that runs along
 * points. Realistic-mode state lives as long as the runner, across runs.
 */
export function createRouteRunner(deps: RouteRunnerDeps): RouteRunner {
  let realistic: RealisticState = initialRealistic(deps.initialSpeed ?? deps.speed());
  let path: PathIndex | null = null;
  let options: RunOptions | null = null;
  let loop: LoopState | null = null;
  let running = false;
  let lastFrameTime = 0;
  let lastStoreWrite = 0;
  let lastPosition: LatLng | null = null;
  let display: RunDisplay = { progress: 0, lap: 0 };
  let lastHeading: number | null = null;

  const emit = (p: LatLng) => {
    lastPosition = p;
    deps.move(p);
    const t = deps.now();
    if (t - lastStoreWrite > STORE_WRITE_INTERVAL_MS) {
      lastStoreWrite = t;
      deps.write(p);
    }
  };

  const tick = (time: number) => {
    if (!running || !path || !loop || !options) return;
    // Frame stamps and timer ticks interleave: a stamp may lie just before the last tick.
    const dt = Math.max(0, time - lastFrameTime) / 1000;
    lastFrameTime = Math.max(lastFrameTime, time);
    const r = frameStep(path, loop, dt, deps.speed(), options, deps.random);
    loop = r.state;
    realistic = r.state.realistic;
    if (r.position) emit(r.position);
    if (r.heading !== null && (lastHeading === null || Math.abs(r.heading - lastHeading) > HEADING_STEP_RAD)) {
      lastHeading = r.heading;
      deps.heading(r.heading);
    }
    if (r.along) deps.along?.(r.along.fraction, r.along.forward);
    if (r.progress !== null || r.lap !== null) {
      display = { progress: r.progress ?? display.progress, lap: r.lap ?? display.lap };
      deps.display(display);
    }
    if (r.finished && r.position) {
      running = false;
      deps.ticker.stop();
      loop = null;
      lastPosition = null;
      deps.write(r.position);
      deps.finished(r.position);
    }
  };

  const halt = () => {
    running = false;
    deps.ticker.stop();
  };

  return {
    start(points, opts) {
      halt();
      path = Array.isArray(points) ? createPathIndex(points as readonly LatLng[]) : (points as PathIndex);
      options = { ...opts };
      loop = startLoop(realistic);
      display = { progress: 0, lap: 0 };
      lastHeading = null;
      if (!(path.length > 0)) return false;
      running = true;
      lastFrameTime = deps.now();
      lastStoreWrite = 0;
      deps.ticker.start(tick);
      return true;
    },
    pause: halt,
    resume() {
      if (running || !loop || !path || !(path.length > 0)) return;
      running = true;
      lastFrameTime = deps.now();
      deps.ticker.start(tick);
    },
    stop() {
      halt();
      loop = null;
      const last = lastPosition;
      lastPosition = null;
      return last;
    },
    isRunning: () => running,
    lastPosition: () => lastPosition,
    path: () => path,
  };
}
