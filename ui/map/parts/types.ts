import type { StoreApi } from 'zustand/vanilla';
import type { SimulationState, SimulationStore } from '../../simulation/simulationStore';
import type { MapRenderer } from '../renderer/types';

/** What the React side of the view shows. */
export interface MapViewState {
  ready: boolean;
  failed: boolean;
  /** The target marker's card host while a teleport target is shown. */
  cardHost: HTMLElement | null;
  /** The street map's sources' credit lines, once its tiles have been drawn. */
  credits: string[];
}

/**
 * One job of the map view. The session calls the hooks in the order the parts
 * were listed; every hook is optional.
 */
export interface MapPart {
  /** The map fired "load" (again for the offline map after a refused token): draw from the store. */
  mapReady?(map: MapRenderer): void;
  /** A new style dropped the sources and layers added to the old one; markers stay. */
  styleLoaded?(map: MapRenderer): void;
  /** A store change while the map is ready (from its creation on, with `beforeLoad`). */
  storeChanged?(s: SimulationState, prev: SimulationState, map: MapRenderer): void;
  /** Camera and style can be set on a map that has not loaded yet; markers and layers cannot. */
  readonly beforeLoad?: boolean;
  /** The map was removed and its markers and layers with it: drop the handles. */
  mapGone?(): void;
  /** The view goes away. */
  dispose?(): void;
}

/** What the parts share. */
export interface MapContext {
  sim: SimulationStore;
  container: HTMLElement;
  doc: Document;
  view: StoreApi<MapViewState>;
  /** The loaded map; null before "load" and after removal. */
  map(): MapRenderer | null;
  /** Monotonic ms. */
  now(): number;
  /** A timeout that the view's teardown cancels. */
  later(ms: number, fn: () => void): void;
  /** Listens to a UI-wide notification until teardown; `detail` is unchecked. */
  on(name: string, fn: (detail: unknown) => void): void;
}

/** The {lat, lng} a notification carries, or null when it carries none. */
export function pointDetail(detail: unknown): { lat: number; lng: number } | null {
  const d = detail as { lat?: unknown; lng?: unknown } | null | undefined;
  return typeof d?.lat === 'number' && typeof d?.lng === 'number' ? { lat: d.lat, lng: d.lng } : null;
}
