import type { SimulationState } from '../../simulation/simulationStore';
import type { LatLng } from '../../simulation/types';
import { centerEaseDuration, centerNeedsEase, decayOffset, zoomNeedsEase } from '../mapRules';
import type { CameraMove, MapRenderer } from '../renderer/types';
import type { MapContext, MapPart } from './types';

/** How long past its duration a move of this view may take to report its end. */
export const MOVE_END_GRACE_MS = 500;
const FOLLOW_LIMIT_MS = 50;

export interface Follow {
  /** Follows the moving position, holding the camera's present offset from `from`. */
  start(from: LatLng): void;
  stop(): void;
  isOn(): boolean;
  /** Follows on; a fresh offset from `from` only once the old one has shrunk away (the joystick's steps). */
  ensure(from: LatLng): void;
  /** Shrinks the offset without moving the camera (the joystick decays it per step, not per camera move). */
  decay(factor: number): void;
  /** At most once per 50 ms: decays the offset by `decay` and eases to `p` + offset in 200 ms. */
  track(p: LatLng, decay: number): void;
}

export interface Camera extends MapPart {
  /**
   * A move of this view's own: its "moveend" is not written to the store.
   * `then` runs when the move ends, or 500 ms after its duration should the
   * library never report the end (a flight of no distance); either way the
   * next move the user makes is written again.
   */
  ease(move: CameraMove, then?: () => void): void;
  fly(move: CameraMove, then?: () => void): void;
  follow: Follow;
}

export interface CameraDeps {
  /** The joystick moves the position faster than the store is told. */
  dragLive(): boolean;
}

/** Keeps camera and store in step: store changes move the map, the user's moves are written back. */
export function createCamera(ctx: MapContext, { dragLive }: CameraDeps): Camera {
  let own: { timer: ReturnType<typeof setTimeout>; then?: () => void } | null = null;
  let follow = { on: false, offset: { lat: 0, lng: 0, active: false }, lastEase: -Infinity };

  const endOwnMove = () => {
    if (!own) return false;
    clearTimeout(own.timer);
    const { then } = own;
    own = null;
    then?.();
    return true;
  };

  const move = (how: 'easeTo' | 'flyTo', m: CameraMove, then: (() => void) | undefined, map = ctx.map()) => {
    if (!map) return;
    // A later move without a follow-up of its own keeps the earlier one's (a store ease during a search flight).
    const keep = then ?? own?.then;
    if (own) clearTimeout(own.timer);
    own = { then: keep, timer: setTimeout(endOwnMove, m.duration + MOVE_END_GRACE_MS) };
    map[how](m);
  };

  const onMoveEnd = (map: MapRenderer) => {
    if (endOwnMove()) return;
    if (dragLive() || follow.on) return;
    ctx.sim.getState().update({ map: { center: map.getCenter(), zoom: map.getZoom() } });
  };

  const start = (from: LatLng) => {
    const map = ctx.map();
    if (!map) return;
    const c = map.getCenter();
    follow = { ...follow, on: true, offset: { lat: c.lat - from.lat, lng: c.lng - from.lng, active: true } };
  };

  const drop = () => {
    if (own) clearTimeout(own.timer);
    own = null;
  };

  return {
    beforeLoad: true,
    ease: (m, then) => move('easeTo', m, then),
    fly: (m, then) => move('flyTo', m, then),
    mapReady(map) {
      map.onMoveEnd(() => onMoveEnd(map));
    },
    /** Only the field that changed is compared: a camera moved by a search flight keeps its place on a zoom change. */
    storeChanged(s: SimulationState, prev: SimulationState, map: MapRenderer) {
      const at = map.getCenter();
      const center = s.map.center !== prev.map.center && centerNeedsEase(s.map.center, at) ? s.map.center : undefined;
      const zoom = s.map.zoom !== prev.map.zoom && zoomNeedsEase(s.map.zoom, map.getZoom()) ? s.map.zoom : undefined;
      if (!center && zoom === undefined) return;
      move('easeTo', { center, zoom, duration: center ? centerEaseDuration(at, center) : 200 }, undefined, map);
    },
    follow: {
      start,
      ensure(from) {
        if (follow.offset.active) follow = { ...follow, on: true };
        else start(from);
      },
      decay(factor) {
        follow = { ...follow, offset: decayOffset(follow.offset, factor) };
      },
      stop() {
        follow = { ...follow, on: false, offset: { ...follow.offset, active: false } };
      },
      isOn: () => follow.on,
      track(p, decay) {
        const map = ctx.map();
        if (!map || !follow.on) return;
        const t = ctx.now();
        if (t - follow.lastEase < FOLLOW_LIMIT_MS) return;
        const offset = decayOffset(follow.offset, decay);
        follow = { ...follow, lastEase: t, offset };
        const o = offset.active ? offset : { lat: 0, lng: 0 };
        map.easeTo({ center: { lat: p.lat + o.lat, lng: p.lng + o.lng }, duration: 200, linear: true });
      },
    },
    mapGone: drop,
    dispose: drop,
  };
}
