import type { PositionPush } from '../../simulation/positionPush';
import type { LatLng } from '../../simulation/types';
import { applyStep, JOYSTICK_MOVE_EVENT, stepDetail } from '../../simulation/joystick/steps';
import type { Camera } from './camera';
import type { PositionMarker } from './positionMarker';
import type { MapContext, MapPart } from './types';

/** Devices get a live position at most this often while the joystick moves. */
export const DIRECT_PUSH_INTERVAL_MS = 100;
/** This long without a step and the movement has paused: the store gets the position. */
export const IDLE_MS = 200;
const JOYSTICK_DECAY = 0.92;

/**
 * The joystick's step integrator. During movement the position lives here,
 * not in the store, so store observers are not woken every frame: the marker
 * moves at once, the camera follows, devices get it directly (throttled) and
 * the position push stays quiet until the store is written after a pause.
 */
export function createJoystickSteps(
  ctx: MapContext,
  marker: PositionMarker,
  camera: Camera,
  push: Pick<PositionPush, 'setDragLive' | 'sendDirect'>,
): MapPart {
  let live: LatLng | null = null;
  let lastPush = -Infinity;
  let idleAt = 0;
  let idlePending = false;
  let writing = false;

  const settle = () => {
    push.setDragLive(false);
    camera.follow.stop();
    const p = live;
    live = null;
    if (!p) return;
    const center = ctx.map()?.getCenter();
    writing = true;
    try {
      ctx.sim.getState().update({ map: center ? { simulatedMarker: p, center } : { simulatedMarker: p } });
    } finally {
      writing = false;
    }
  };

  // One pending timeout that re-checks the deadline, rather than a new one per frame.
  const onIdle = () => {
    const wait = idleAt - ctx.now();
    if (wait > 0) return ctx.later(wait, onIdle);
    idlePending = false;
    settle();
  };

  ctx.on(JOYSTICK_MOVE_EVENT, (detail) => {
    const step = stepDetail(detail);
    if (!step || !(step.dt > 0)) return;
    const s = ctx.sim.getState();
    const base = live ?? s.map.simulatedMarker;
    if (!base) return;
    camera.follow.ensure(base);
    const p = applyStep(base, step, s.speed);
    push.setDragLive(true);
    live = p;
    camera.follow.decay(JOYSTICK_DECAY);
    const t = ctx.now();
    if (t - lastPush > DIRECT_PUSH_INTERVAL_MS) {
      lastPush = t;
      push.sendDirect(p);
    }
    marker.place(p);
    camera.follow.track(p, 1);
    idleAt = t + IDLE_MS;
    if (!idlePending) {
      idlePending = true;
      ctx.later(IDLE_MS, onIdle);
    }
  });

  return {
    beforeLoad: true,
    // A jump written by someone else during movement (a teleport while auto-walk is on) wins: walking goes on from there.
    storeChanged(s, prev) {
      if (writing || !live || s.map.simulatedMarker === prev.map.simulatedMarker) return;
      live = s.map.simulatedMarker;
      if (live) marker.place(live);
    },
    dispose: settle,
  };
}
