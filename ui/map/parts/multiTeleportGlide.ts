import type { SimulationState } from '../../simulation/simulationStore';
import { bearingDegrees, easeInOutQuad } from '../mapRules';
import type { Camera } from './camera';
import type { PositionMarker } from './positionMarker';
import type { MapContext, MapPart } from './types';

const GLIDE_MS = 500;

/** A multi-teleport step glides the marker from the previous point, the arrow turned to the bearing. */
export function createMultiTeleportGlide(ctx: MapContext, marker: PositionMarker, camera: Camera): MapPart {
  let frame: number | null = null;
  /** The index last seen while navigating; -1 when navigation is off. */
  let index = -1;

  const stop = () => {
    if (frame !== null) cancelAnimationFrame(frame);
    frame = null;
  };
  marker.holdWhile(() => frame !== null);

  const step = (s: SimulationState) => {
    if (!s.isMultiTeleportNavigating) {
      index = -1;
      return;
    }
    const p = index;
    const n = s.multiTeleportIndex;
    if (p === n) return;
    index = n;
    const from = p < 0 ? s.multiTeleportStartPoint : s.routePoints[p];
    const to = n < 0 ? s.multiTeleportStartPoint : s.routePoints[n];
    if (!from || !to || !marker.exists()) return;
    stop();
    const deg = bearingDegrees(from, to);
    marker.turn(deg);
    s.setJoystickHeading((deg * Math.PI) / 180);
    marker.place(from);
    camera.ease({ center: to, duration: GLIDE_MS });
    const start = ctx.now();
    const tick = () => {
      const t = Math.min(1, (ctx.now() - start) / GLIDE_MS);
      const k = easeInOutQuad(t);
      marker.place({ lat: from.lat + (to.lat - from.lat) * k, lng: from.lng + (to.lng - from.lng) * k });
      frame = t < 1 && frame !== null ? requestAnimationFrame(tick) : null;
    };
    frame = requestAnimationFrame(tick);
  };

  return {
    storeChanged(s, prev) {
      if (s.multiTeleportIndex !== prev.multiTeleportIndex || s.isMultiTeleportNavigating !== prev.isMultiTeleportNavigating) step(s);
    },
    mapGone: stop,
    dispose: stop,
  };
}
