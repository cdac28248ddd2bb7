import type { SimulationState } from '../../simulation/simulationStore';
import { lineFeature, multiLineFeature, routeExtLayer, routeLineLayer, routeLineModel } from '../mapLayers';
import { routeEndElement } from '../markerElements';
import type { MarkerHandle } from '../renderer/types';
import { setLine } from './lines';
import type { MapContext, MapPart } from './types';

/** Route mode: markers "A" and "B", the route line and the dashed connectors to a path that misses them. */
export function createRouteLine(ctx: MapContext): MapPart {
  let ends: { a: MarkerHandle; b: MarkerHandle } | null = null;

  const sync = (s: SimulationState) => {
    const map = ctx.map();
    if (!map) return;
    const model = routeLineModel(s);
    if (!model) {
      ends?.a.remove();
      ends?.b.remove();
      ends = null;
      map.removeLine(routeLineLayer());
      map.removeLine(routeExtLayer());
      return;
    }
    if (ends) {
      ends.a.setPosition(model.start);
      ends.b.setPosition(model.end);
    } else {
      ends = { a: map.addMarker(routeEndElement(ctx.doc, 'A'), model.start), b: map.addMarker(routeEndElement(ctx.doc, 'B'), model.end) };
    }
    setLine(map, routeLineLayer(), lineFeature(model.line), model.line.length >= 2);
    setLine(map, routeExtLayer(), multiLineFeature(model.connectors), model.connectors.length >= 1);
  };

  return {
    mapReady: () => sync(ctx.sim.getState()),
    styleLoaded: () => sync(ctx.sim.getState()),
    storeChanged(s, prev) {
      if (s.mode !== prev.mode || s.routeStartPoint !== prev.routeStartPoint || s.routeEndPoint !== prev.routeEndPoint || s.routePath !== prev.routePath)
        sync(s);
    },
    mapGone: () => void (ends = null),
  };
}
