import type { LineLayerSpec } from '../mapLayers';
import type { MapRenderer } from '../renderer/types';

/** Replaces the data of a line that is shown; adds the line once it has enough to draw. */
export function setLine(map: MapRenderer, layer: LineLayerSpec, data: unknown, enough: boolean): void {
  if (map.hasSource(layer.source)) map.updateSource(layer.source, data);
  else if (enough) map.addLine(layer, data);
}
