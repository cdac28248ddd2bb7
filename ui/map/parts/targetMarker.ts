import type { SimulationState } from '../../simulation/simulationStore';
import { teleportTargetElement } from '../markerElements';
import type { MarkerHandle } from '../renderer/types';
import type { MapContext, MapPart } from './types';

/** The teleport target's pin; its element hosts the teleport card, which the view renders into `cardHost`. */
export function createTargetMarker(ctx: MapContext): MapPart {
  let target: { handle: MarkerHandle; cardHost: HTMLElement } | null = null;

  const sync = (s: SimulationState) => {
    const map = ctx.map();
    const p = s.teleportTarget;
    if (!map) return;
    if (!p) {
      if (!target) return;
      target.handle.remove();
      target = null;
      ctx.view.setState({ cardHost: null });
    } else if (target) target.handle.setPosition(p);
    else {
      const { element, cardHost } = teleportTargetElement(ctx.doc);
      target = { handle: map.addMarker(element, p, 'bottom'), cardHost };
      ctx.view.setState({ cardHost });
    }
  };

  return {
    mapReady: () => sync(ctx.sim.getState()),
    storeChanged(s, prev) {
      if (s.teleportTarget !== prev.teleportTarget) sync(s);
    },
    mapGone() {
      target = null;
      ctx.view.setState({ cardHost: null });
    },
  };
}
