import { bearing, lerpPoint } from '../geo';
import type { LatLng } from '../types';
import type { PathIndex } from './pathIndex';

export type LoopMode = 'roundTrip' | 'circular';

/** Fixed for the length of a run. */
export interface RunOptions {
  /** Passes, 1..99. */
  loopCount: number;
  loopMode: LoopMode;
  realistic: boolean;
}

/** The circular course's straight glide from the path's end back to its start. */
export interface ReturnLeg {
  /** 0..1 */
  progress: number;
  from: LatLng;
  to: LatLng;
}

/** Speed variation of realistic mode; it carries over from one run to the next. */
export interface RealisticState {
  currentSpeed: number;
  targetFactor: number;
  ticksSinceFactor: number;
  /** Seconds of standing still left. */
  microPauseRemaining: number;
}

export interface LoopState {
  /** 0..1 along the path in the current pass. */
  legFraction: number;
  passesDone: number;
  forward: boolean;
  returnLeg: ReturnLeg | null;
  realistic: RealisticState;
}

export interface StepResult {
  state: LoopState;
  /** The position to emit; null while standing still in a micro-pause. */
  position: LatLng | null;
  /** Radians, when the heading changes this frame. */
  heading: number | null;
  /** Display progress over the whole run (0..1) and pass number, null when this frame leaves them. */
  progress: number | null;
  lap: number | null;
  /** The run is over; `position` is its exact final point. */
  finished: boolean;
  /** Where along the path (0..1) a moving frame placed the position, and in which direction; null otherwise. */
  along: { fraction: number; forward: boolean } | null;
}

export const GLIDE_SECONDS = 5;
export const MICRO_PAUSE_CHANCE = 0.002;
/** Fraction of the path ahead (or behind, on a return pass) the heading looks at. */
export const HEADING_LOOK_AHEAD = 0.005;
const HEADING_EPSILON_DEG = 0.00000001;

export const initialRealistic = (speed: number): RealisticState => ({
  currentSpeed: speed,
  targetFactor: 1,
  ticksSinceFactor: 0,
  microPauseRemaining: 0,
});

export const startLoop = (realistic: RealisticState): LoopState => ({
  legFraction: 0,
  passesDone: 0,
  forward: true,
  returnLeg: null,
  realistic,
});

const differs = (a: LatLng, b: LatLng) =>
  Math.abs(a.lat - b.lat) > HEADING_EPSILON_DEG || Math.abs(a.lng - b.lng) > HEADING_EPSILON_DEG;

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/** The speed of this frame in realistic mode, or null while standing still. */
function realisticSpeed(r: RealisticState, v: number, dt: number, random: () => number): { r: RealisticState; v: number | null } {
  if (r.microPauseRemaining > 0) return { r: { ...r, microPauseRemaining: r.microPauseRemaining - dt }, v: null };
  if (random() < MICRO_PAUSE_CHANCE) return { r: { ...r, microPauseRemaining: 0.5 + 1.5 * random() }, v: null };
  let { targetFactor, ticksSinceFactor } = r;
  ticksSinceFactor += dt;
  if (ticksSinceFactor > 2 + 3 * random()) {
    targetFactor = 0.6 + 0.6 * random();
    ticksSinceFactor = 0;
  }
  // Smoothed per frame, so the approach depends on the frame rate.
  const currentSpeed = r.currentSpeed + (v * targetFactor - r.currentSpeed) * 0.1;
  return { r: { currentSpeed, targetFactor, ticksSinceFactor, microPauseRemaining: 0 }, v: clamp(currentSpeed, 0.3 * v, 1.2 * v) };
}

/**
 * One frame of a run: `dt` seconds after the last, at `speed` m/s (read live
 * by the caller, so a change while paused applies on resume). Pure: the same
 * inputs and random numbers give the same result. The path must be longer than 0.
 */
export function frameStep(
  path: Pick<PathIndex, 'points' | 'length' | 'positionAt'>,
  state: LoopState,
  dt: number,
  speed: number,
  options: RunOptions,
  random: () => number,
): StepResult {
  const { loopCount, loopMode } = options;
  const points = path.points;
  const first = points[0];
  const last = points[points.length - 1];
  const still = (s: LoopState): StepResult => ({ state: s, position: null, heading: null, progress: null, lap: null, finished: false, along: null });
  const finish = (s: LoopState, position: LatLng, heading: number | null, lap: number | null, along: StepResult['along'] = null): StepResult => ({
    state: { ...s, legFraction: 0, passesDone: 0, forward: true, returnLeg: null },
    position,
    heading,
    progress: 1,
    lap,
    finished: true,
    along,
  });
  const glideFromEnd = (): ReturnLeg => ({ progress: 0, from: last, to: first });

  if (state.returnLeg) {
    const leg = state.returnLeg;
    const progress = Math.min(1, leg.progress + dt / GLIDE_SECONDS);
    // The glide's end is the start point itself, not an interpolation that may miss it by a rounding.
    const position = progress >= 1 ? { ...leg.to } : lerpPoint(leg.from, leg.to, progress);
    const heading = differs(position, leg.to) ? bearing(position, leg.to) : null;
    const shown = Math.min(1, (state.passesDone - 1 + 0.5 + 0.5 * progress) / loopCount);
    if (progress < 1) {
      return { state: { ...state, returnLeg: { ...leg, progress } }, position, heading, progress: shown, lap: null, finished: false, along: null };
    }
    const next = { ...state, returnLeg: null, legFraction: 0 };
    if (state.passesDone >= loopCount) return finish(next, position, heading, null);
    return { state: next, position, heading, progress: shown, lap: null, finished: false, along: null };
  }

  let v = speed;
  let realistic = state.realistic;
  if (options.realistic) {
    const r = realisticSpeed(realistic, v, dt, random);
    realistic = r.r;
    if (r.v === null) return still({ ...state, realistic });
    v = r.v;
  }

  const legFraction = Math.min(1, state.legFraction + (v * dt) / path.length);
  const f = state.forward ? legFraction : 1 - legFraction;
  // A finished pass stands exactly on its end point.
  const position = legFraction >= 1 ? { ...(state.forward ? last : first) } : path.positionAt(f);
  const f2 = clamp(state.forward ? f + HEADING_LOOK_AHEAD : f - HEADING_LOOK_AHEAD, 0, 1);
  const ahead = path.positionAt(f2);
  const heading = differs(position, ahead) ? bearing(position, ahead) : null;
  const h = loopMode === 'roundTrip' ? legFraction : legFraction * 0.5;
  const progress = Math.min(1, (state.passesDone + h) / loopCount);
  const lap = state.passesDone + 1;
  const along = { fraction: f, forward: state.forward };

  let next: LoopState = { ...state, legFraction, realistic };
  if (legFraction >= 1) {
    const passesDone = state.passesDone + 1;
    next = { ...next, passesDone, legFraction: 0 };
    if (loopMode === 'circular') next.returnLeg = glideFromEnd();
    else if (passesDone >= loopCount) return finish(next, position, heading, lap, along);
    else next.forward = !state.forward;
  }
  return { state: next, position, heading, progress, lap, finished: false, along };
}
