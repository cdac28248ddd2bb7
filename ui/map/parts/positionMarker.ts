import type { SimulationState } from '../../simulation/simulationStore';
import type { LatLng } from '../../simulation/types';
import { simulatedMarkerElement, turnArrow } from '../markerElements';
import type { MarkerHandle } from '../renderer/types';
import type { MapContext, MapPart } from './types';

export interface PositionMarker extends MapPart {
  /** Puts the marker at `p` ahead of the store (a run, a glide, the joystick). */
  place(p: LatLng): void;
  turn(degrees: number): void;
  exists(): boolean;
  /** While `held` says so, store moves of the position leave the marker to whoever moves it. */
  holdWhile(held: () => boolean): void;
}

const degrees = (heading: number) => (heading * 180) / Math.PI;

/** The simulated-position marker and its direction arrow. */
export function createPositionMarker(ctx: MapContext): PositionMarker {
  let marker: { handle: MarkerHandle; arrow: HTMLElement } | null = null;
  const holds: (() => boolean)[] = [];

  const sync = (s: SimulationState, headingChanged: boolean) => {
    const map = ctx.map();
    const p = s.map.simulatedMarker;
    if (!map) return;
    if (!p) {
      marker?.handle.remove();
      marker = null;
      return;
    }
    if (!marker) {
      const { element, arrow } = simulatedMarkerElement(ctx.doc);
      turnArrow(arrow, degrees(s.joystickHeading));
      marker = { handle: map.addMarker(element, p), arrow };
      return;
    }
    if (!holds.some((held) => held())) marker.handle.setPosition(p);
    if (headingChanged) turnArrow(marker.arrow, degrees(s.joystickHeading));
  };

  return {
    place: (p) => marker?.handle.setPosition(p),
    turn: (deg) => marker && turnArrow(marker.arrow, deg),
    exists: () => marker !== null,
    holdWhile: (held) => void holds.push(held),
    mapReady: () => sync(ctx.sim.getState(), true),
    storeChanged(s, prev) {
      const headingChanged = s.joystickHeading !== prev.joystickHeading;
      if (s.map.simulatedMarker !== prev.map.simulatedMarker || headingChanged) sync(s, headingChanged);
    },
    mapGone: () => void (marker = null),
  };
}
