import { CAMERA_FOLLOW_STOP_EVENT, CENTER_ON_MARKER_EVENT, ROUTE_MOVE_EVENT } from '../events';
import type { Camera } from './camera';
import type { PositionMarker } from './positionMarker';
import { pointDetail, type MapContext, type MapPart } from './types';

const FOLLOW_ZOOM = 17;
const ROUTE_DECAY = 0.9;

/** Route and multi-route runs: the marker moves every frame, the camera follows from the run's start to its end. */
export function createRouteFollow(ctx: MapContext, marker: PositionMarker, camera: Camera): MapPart {
  ctx.on(ROUTE_MOVE_EVENT, (detail) => {
    const p = pointDetail(detail);
    if (!p) return;
    marker.place(p);
    camera.follow.track(p, ROUTE_DECAY);
  });
  ctx.on(CENTER_ON_MARKER_EVENT, () => {
    const s = ctx.sim.getState();
    const p = s.map.simulatedMarker;
    const map = ctx.map();
    if (!map || !p) return;
    camera.follow.start(p);
    if (Math.abs(map.getZoom() - FOLLOW_ZOOM) > 0.5) s.setZoom(FOLLOW_ZOOM);
  });
  ctx.on(CAMERA_FOLLOW_STOP_EVENT, () => camera.follow.stop());
  return {};
}
