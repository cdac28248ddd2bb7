import { METERS_PER_DEGREE } from '../geo';
import type { LatLng } from '../types';

/** The window notification that carries one step request from the pad, the keys or auto-walk. */
export const JOYSTICK_MOVE_EVENT = 'joystick-move';

/**
 * Move `speed` × `dt` metres along (`dx`, `dy`): `dx` east, `dy` screen-down
 * (negative is north), a unit vector; `dt` in seconds.
 */
export interface StepRequest {
  dx: number;
  dy: number;
  dt: number;
}

/** One click on the forward or backward sector covers this long. */
export const CLICK_STEP_SECONDS = 0.05;
const RAD = Math.PI / 180;

export const forwardStep = (heading: number, dt: number): StepRequest => ({ dx: Math.sin(heading), dy: -Math.cos(heading), dt });
export const backwardStep = (heading: number, dt: number): StepRequest => ({ dx: -Math.sin(heading), dy: Math.cos(heading), dt });

/** The position after one step from `base`, on the flat metres-per-degree approximation at base's latitude. */
export function applyStep(base: LatLng, { dx, dy, dt }: StepRequest, speed: number): LatLng {
  const d = speed * dt;
  return {
    lat: base.lat - (dy * d) / METERS_PER_DEGREE,
    lng: base.lng + (dx * d) / (METERS_PER_DEGREE * Math.cos(base.lat * RAD)),
  };
}

/**
 * A key's turn for a frame of `dt` seconds, in radians: `degreesPerFrame` is
 * meant at 60 frames a second, so turning keeps its speed at any frame rate.
 */
export const turnFor = (degreesPerFrame: number, dt: number) => degreesPerFrame * RAD * dt * 60;

/** One click on a turn sector turns one frame's worth at 60 frames a second. */
export const clickTurn = (degreesPerFrame: number) => degreesPerFrame * RAD;

/** A step request from an unchecked notification detail, or null. */
export function stepDetail(detail: unknown): StepRequest | null {
  const d = detail as Partial<StepRequest> | null | undefined;
  const ok = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
  return ok(d?.dx) && ok(d?.dy) && ok(d?.dt) ? { dx: d.dx, dy: d.dy, dt: d.dt } : null;
}

export function emitStep(win: Window, step: StepRequest): void {
  win.dispatchEvent(new CustomEvent(JOYSTICK_MOVE_EVENT, { detail: step }));
}
