import type { SimulationState } from '../../simulation/simulationStore';
import { lineFeature, mpLineLayer, sameKey, wayPointModel, wayPointRebuildKey } from '../mapLayers';
import { wayPointElement, wayPointStartElement } from '../markerElements';
import type { MarkerHandle } from '../renderer/types';
import { setLine } from './lines';
import type { MapContext, MapPart } from './types';

/** Multi-teleport and multi-route: the numbered way-points, the start marker and the line through them. */
export function createWayPoints(ctx: MapContext): MapPart {
  let markers: MarkerHandle[] = [];
  let key: readonly unknown[] | null = null;

  const rebuild = (s: SimulationState, force: boolean) => {
    const map = ctx.map();
    if (!map) return;
    const next = wayPointRebuildKey(s);
    if (!force && key && sameKey(next, key)) return;
    key = next;
    for (const m of markers) m.remove();
    markers = [];
    const model = wayPointModel(s);
    if (!model.line) {
      map.removeLine(mpLineLayer(''));
      return;
    }
    if (model.start) markers.push(map.addMarker(wayPointStartElement(ctx.doc), model.start));
    model.points.forEach((p, i) => markers.push(map.addMarker(wayPointElement(ctx.doc, i + 1, i === model.activeIndex), p)));
    const accent = getComputedStyle(ctx.doc.documentElement).getPropertyValue('--color-accent');
    setLine(map, mpLineLayer(accent), lineFeature(model.line), model.line.length >= 2);
  };

  return {
    mapReady: () => rebuild(ctx.sim.getState(), true),
    styleLoaded: () => rebuild(ctx.sim.getState(), true),
    storeChanged: (s) => rebuild(s, false),
    mapGone() {
      markers = [];
      key = null;
    },
  };
}
