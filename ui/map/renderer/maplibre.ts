import * as maplibregl from 'maplibre-gl';
import workerUrl from 'maplibre-gl/dist/maplibre-gl-worker.mjs?url';
import 'maplibre-gl/dist/maplibre-gl.css';
import { wrapGlMap, type GlMap, type GlMarkerClass } from './glMap';
import type { MapRenderer, RendererOptions } from './types';

// Served from the app's own scheme the library cannot find its worker by itself.
maplibregl.setWorkerUrl(workerUrl);

export function createMaplibreRenderer(opts: RendererOptions, styleFor: (id: string) => unknown): MapRenderer {
  const map = new maplibregl.Map({
    container: opts.container,
    style: styleFor(opts.styleId) as maplibregl.StyleSpecification,
    center: [opts.center.lng, opts.center.lat],
    zoom: opts.zoom,
    attributionControl: false,
  });
  map.on('error', (e) => opts.onError?.(e.error));
  return wrapGlMap('maplibre', map as unknown as GlMap, maplibregl.Marker as unknown as GlMarkerClass, styleFor);
}
