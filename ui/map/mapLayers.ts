import type { SimulationData } from '../simulation/simulationStore';
import type { LatLng } from '../simulation/types';

/** [longitude, latitude], as map sources want them. */
export type Position = [number, number];

export const toPosition = (p: LatLng): Position => [p.lng, p.lat];

export const MP_LINE = { source: 'mp-line-source', layer: 'mp-line' } as const;
export const ROUTE_LINE = { source: 'route-line-source', layer: 'route-line' } as const;
export const ROUTE_EXT = { source: 'route-ext-source', layer: 'route-ext-line' } as const;

export const ROUTE_COLOUR = '#4A90D9';
export const FALLBACK_ACCENT = '#4DD0E1';

export interface LineLayerSpec {
  id: string;
  source: string;
  paint: Record<string, unknown>;
  layout: Record<string, unknown>;
}

const ROUND = { 'line-join': 'round', 'line-cap': 'round' } as const;

export function mpLineLayer(accent: string): LineLayerSpec {
  return {
    id: MP_LINE.layer,
    source: MP_LINE.source,
    paint: { 'line-color': accent.trim() || FALLBACK_ACCENT, 'line-width': 3, 'line-opacity': 0.8 },
    layout: { ...ROUND },
  };
}

export const routeLineLayer = (): LineLayerSpec => ({
  id: ROUTE_LINE.layer,
  source: ROUTE_LINE.source,
  paint: { 'line-color': ROUTE_COLOUR, 'line-width': 3, 'line-opacity': 0.85 },
  layout: { ...ROUND },
});

export const routeExtLayer = (): LineLayerSpec => ({
  id: ROUTE_EXT.layer,
  source: ROUTE_EXT.source,
  paint: { 'line-color': ROUTE_COLOUR, 'line-width': 3, 'line-opacity': 0.8, 'line-dasharray': [2, 2] },
  layout: { ...ROUND },
});

export const lineFeature = (coordinates: Position[]) => ({
  type: 'Feature' as const,
  properties: {},
  geometry: { type: 'LineString' as const, coordinates },
});

export const multiLineFeature = (coordinates: Position[][]) => ({
  type: 'Feature' as const,
  properties: {},
  geometry: { type: 'MultiLineString' as const, coordinates },
});

type WayPointInputs = Pick<
  SimulationData,
  'mode' | 'isRouteSimulating' | 'multiTeleportIndex' | 'routePoints' | 'routeStartPoint' | 'isMultiTeleportNavigating' | 'multiTeleportStartPoint'
> & { map: Pick<SimulationData['map'], 'simulatedMarker'> };

/** The point the way-point line starts from. */
export function wayPointAnchor(s: WayPointInputs): LatLng | null {
  if (s.mode === 'multiRoute' && s.routeStartPoint) return s.routeStartPoint;
  if (s.isMultiTeleportNavigating && s.multiTeleportStartPoint) return s.multiTeleportStartPoint;
  return s.map.simulatedMarker;
}

/** The values whose change rebuilds the way-point markers and line, compared one by one. */
export function wayPointRebuildKey(s: WayPointInputs): readonly unknown[] {
  return [
    s.mode,
    s.isRouteSimulating,
    s.multiTeleportIndex,
    s.routePoints,
    wayPointAnchor(s),
    s.routeStartPoint,
    s.isMultiTeleportNavigating,
    s.multiTeleportStartPoint,
  ];
}

const samePoint = (a: unknown, b: unknown) => {
  if (a === b) return true;
  const p = a as LatLng | null;
  const q = b as LatLng | null;
  return p != null && q != null && typeof p === 'object' && typeof q === 'object' && 'lat' in p && p.lat === q.lat && p.lng === q.lng;
};

export const sameKey = (a: readonly unknown[], b: readonly unknown[]) => a.length === b.length && a.every((v, i) => samePoint(v, b[i]));

export interface WayPointModel {
  /** Numbered markers, 1-based in this order. */
  points: LatLng[];
  activeIndex: number;
  start: LatLng | null;
  /** Null removes the line. */
  line: Position[] | null;
}

export function wayPointModel(s: WayPointInputs): WayPointModel {
  const none: WayPointModel = { points: [], activeIndex: -1, start: null, line: null };
  if ((s.mode !== 'multiTeleport' && s.mode !== 'multiRoute') || s.routePoints.length === 0) return none;
  let start: LatLng | null = null;
  if (s.mode === 'multiRoute' && s.routeStartPoint) start = s.routeStartPoint;
  else if (s.isMultiTeleportNavigating && s.multiTeleportStartPoint) start = s.multiTeleportStartPoint;
  const anchor = wayPointAnchor(s);
  const line = [...(anchor ? [anchor] : []), ...s.routePoints].map(toPosition);
  return { points: s.routePoints, activeIndex: s.multiTeleportIndex, start, line };
}

/** Connectors are drawn when the path starts or ends this far (degrees) from the chosen points. */
export const CONNECTOR_EPSILON = 0.00002;

const apart = (a: LatLng, b: LatLng) => Math.abs(a.lat - b.lat) > CONNECTOR_EPSILON || Math.abs(a.lng - b.lng) > CONNECTOR_EPSILON;

export interface RouteLineModel {
  start: LatLng;
  end: LatLng;
  line: Position[];
  connectors: Position[][];
}

type RouteInputs = Pick<SimulationData, 'mode' | 'routeStartPoint' | 'routeEndPoint' | 'routePath'>;

/** Null: no route markers, lines or sources. */
export function routeLineModel(s: RouteInputs): RouteLineModel | null {
  const { routeStartPoint: start, routeEndPoint: end, routePath: path } = s;
  if (s.mode !== 'route' || !start || !end) return null;
  if (!path || path.length < 2) return { start, end, line: [toPosition(start), toPosition(end)], connectors: [] };
  const connectors: Position[][] = [];
  const first = path[0];
  const last = path[path.length - 1];
  if (apart(start, first)) connectors.push([toPosition(start), toPosition(first)]);
  if (apart(last, end)) connectors.push([toPosition(last), toPosition(end)]);
  return { start, end, line: path.map(toPosition), connectors };
}
