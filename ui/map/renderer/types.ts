import type { LatLng } from '../../simulation/types';
import type { LineLayerSpec } from '../mapLayers';

export type RendererKind = 'mapbox' | 'maplibre';

export interface MarkerHandle {
  setPosition(p: LatLng): void;
  remove(): void;
}

export interface CameraMove {
  center?: LatLng;
  zoom?: number;
  duration: number;
  /** Linear easing instead of the library's default curve. */
  linear?: boolean;
  /** Screen offset in px of the centre. */
  offset?: [number, number];
}

/**
 * The map operations the view uses, the same over both libraries. Events are
 * delivered only while the renderer lives; `remove` ends them.
 */
export interface MapRenderer {
  readonly kind: RendererKind;
  onLoad(fn: () => void): void;
  onStyleLoad(fn: () => void): void;
  /** Everything in view has been drawn, its tiles included. */
  onIdle(fn: () => void): void;
  /** A style or a tile has arrived. */
  onData(fn: () => void): void;
  onMoveEnd(fn: () => void): void;
  onClick(fn: (p: LatLng) => void): void;
  onDoubleClick(fn: () => void): void;
  getCenter(): LatLng;
  getZoom(): number;
  easeTo(move: CameraMove): void;
  flyTo(move: CameraMove): void;
  panBy(dx: number, dy: number, duration: number): void;
  zoomTo(zoom: number, duration: number): void;
  /** Screen position in px, relative to the map container. */
  project(p: LatLng): { x: number; y: number };
  size(): { width: number; height: number };
  disableDoubleClickZoom(): void;
  /** Loads the style for a store style id. */
  setStyle(styleId: string): void;
  addMarker(element: HTMLElement, at: LatLng, anchor?: 'center' | 'bottom'): MarkerHandle;
  hasSource(id: string): boolean;
  /** Replaces a GeoJSON source's data in place. */
  updateSource(id: string, data: unknown): void;
  /** Adds a GeoJSON source holding `data` and its line layer on top. */
  addLine(layer: LineLayerSpec, data: unknown): void;
  /** Removes the layer and its source, whichever exist. */
  removeLine(layer: LineLayerSpec): void;
  /** Ids of symbol layers whose layout has a "text-field". */
  textLayers(): string[];
  setLayoutProperty(layerId: string, name: string, value: unknown): void;
  getLayoutProperty(layerId: string, name: string): unknown;
  hasLayer(id: string): boolean;
  /** The sources' credit lines as their services sent them (may hold HTML). */
  sourceAttributions(): string[];
  remove(): void;
}

/** Why the Mapbox path gave way to maplibre. */
export type FallbackReason = 'no-token' | 'token-rejected';

export const DEFAULT_MAPBOX_API_URL = 'https://api.mapbox.com';

export interface RendererOptions {
  container: HTMLElement;
  /** Store style id ("streets-v12", …). */
  styleId: string;
  center: LatLng;
  zoom: number;
  config: { mapboxToken: string; mapboxApiUrl: string };
  /** maplibre only: the street map's style address; without it the bundled world map. */
  streetsUrl?: string;
  /** Mapbox only: the token is missing or refused; the caller switches to the offline map. */
  onTokenRejected?: () => void;
  onError?: (error: unknown) => void;
}
