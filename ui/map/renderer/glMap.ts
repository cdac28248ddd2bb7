import type { LatLng } from '../../simulation/types';
import type { LineLayerSpec } from '../mapLayers';
import type { CameraMove, MapRenderer, MarkerHandle, RendererKind } from './types';

// The part of the two libraries' Map and Marker that the view needs; both
// offer it with the same names and shapes.
interface LngLat {
  lng: number;
  lat: number;
}
export interface GlMap {
  on(type: string, listener: (e: { lngLat?: LngLat; [k: string]: unknown }) => void): unknown;
  getCenter(): LngLat;
  getZoom(): number;
  easeTo(options: Record<string, unknown>): unknown;
  flyTo(options: Record<string, unknown>): unknown;
  panBy(offset: [number, number], options?: Record<string, unknown>): unknown;
  zoomTo(zoom: number, options?: Record<string, unknown>): unknown;
  project(lngLat: [number, number]): { x: number; y: number };
  getContainer(): HTMLElement;
  doubleClickZoom: { disable(): void };
  setStyle(style: unknown, options?: Record<string, unknown>): unknown;
  getSource(id: string): { setData?(data: unknown): unknown; attribution?: unknown } | undefined;
  addSource(id: string, source: Record<string, unknown>): unknown;
  getLayer(id: string): unknown;
  addLayer(layer: Record<string, unknown>): unknown;
  removeLayer(id: string): unknown;
  removeSource(id: string): unknown;
  getStyle(): { layers?: { id: string; type: string; layout?: Record<string, unknown> }[]; sources?: Record<string, unknown> } | undefined;
  setLayoutProperty(layer: string, name: string, value: unknown): unknown;
  getLayoutProperty(layer: string, name: string): unknown;
  remove(): void;
}

export interface GlMarker {
  setLngLat(lngLat: [number, number]): GlMarker;
  addTo(map: GlMap): GlMarker;
  remove(): void;
}
export type GlMarkerClass = new (options: { element: HTMLElement; anchor?: string }) => GlMarker;

const linear = (t: number) => t;
const toLngLat = (p: LatLng): [number, number] => [p.lng, p.lat];

function cameraOptions(move: CameraMove): Record<string, unknown> {
  const o: Record<string, unknown> = { duration: move.duration };
  if (move.center) o.center = toLngLat(move.center);
  if (move.zoom !== undefined) o.zoom = move.zoom;
  if (move.linear) o.easing = linear;
  if (move.offset) o.offset = move.offset;
  return o;
}

/** `styleFor` turns a store style id into what the library's setStyle takes. */
export function wrapGlMap(kind: RendererKind, map: GlMap, Marker: GlMarkerClass, styleFor: (id: string) => unknown): MapRenderer {
  // A map made ahead of time may have loaded before anyone listens.
  let loaded = false;
  map.on('load', () => (loaded = true));
  return {
    kind,
    onLoad: (fn) => (loaded ? queueMicrotask(fn) : void map.on('load', () => fn())),
    onStyleLoad: (fn) => void map.on('style.load', () => fn()),
    onIdle: (fn) => void map.on('idle', () => fn()),
    onData: (fn) => void map.on('data', () => fn()),
    onMoveEnd: (fn) => void map.on('moveend', () => fn()),
    onClick: (fn) => void map.on('click', (e) => e.lngLat && fn({ lat: e.lngLat.lat, lng: e.lngLat.lng })),
    onDoubleClick: (fn) => void map.on('dblclick', () => fn()),
    getCenter() {
      const c = map.getCenter();
      return { lat: c.lat, lng: c.lng };
    },
    getZoom: () => map.getZoom(),
    easeTo: (move) => void map.easeTo(cameraOptions(move)),
    flyTo: (move) => void map.flyTo({ ...cameraOptions(move), essential: true }),
    panBy: (dx, dy, duration) => void map.panBy([dx, dy], { duration }),
    zoomTo: (zoom, duration) => void map.zoomTo(zoom, { duration }),
    project(p) {
      const { x, y } = map.project(toLngLat(p));
      return { x, y };
    },
    size() {
      const el = map.getContainer();
      return { width: el.clientWidth, height: el.clientHeight };
    },
    disableDoubleClickZoom: () => map.doubleClickZoom.disable(),
    setStyle: (id) => void map.setStyle(styleFor(id)),
    addMarker(element, at, anchor = 'center'): MarkerHandle {
      const marker = new Marker({ element, anchor }).setLngLat(toLngLat(at)).addTo(map);
      return {
        setPosition: (p) => void marker.setLngLat(toLngLat(p)),
        remove: () => marker.remove(),
      };
    },
    hasSource: (id) => map.getSource(id) !== undefined,
    updateSource: (id, data) => void map.getSource(id)?.setData?.(data),
    addLine(layer: LineLayerSpec, data) {
      if (!map.getSource(layer.source)) map.addSource(layer.source, { type: 'geojson', data });
      if (!map.getLayer(layer.id)) map.addLayer({ id: layer.id, type: 'line', source: layer.source, paint: layer.paint, layout: layer.layout });
    },
    removeLine(layer) {
      if (map.getLayer(layer.id)) map.removeLayer(layer.id);
      if (map.getSource(layer.source)) map.removeSource(layer.source);
    },
    textLayers: () =>
      (map.getStyle()?.layers ?? []).filter((l) => l.type === 'symbol' && l.layout?.['text-field'] !== undefined).map((l) => l.id),
    setLayoutProperty: (layer, name, value) => void map.setLayoutProperty(layer, name, value),
    getLayoutProperty: (layer, name) => map.getLayoutProperty(layer, name),
    hasLayer: (id) => map.getLayer(id) !== undefined,
    // A source's credit arrives with its tile description, so ask the live source, not the style.
    sourceAttributions: () =>
      Object.keys(map.getStyle()?.sources ?? {})
        .map((id) => map.getSource(id)?.attribution)
        .filter((a): a is string => typeof a === 'string' && a !== ''),
    remove: () => map.remove(),
  };
}
