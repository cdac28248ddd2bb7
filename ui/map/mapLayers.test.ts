import { describe, expect, it } from 'vitest';
import { mpLineLayer, routeLineModel, sameKey, wayPointModel, wayPointRebuildKey } from './mapLayers';

const A = { lat: 1, lng: 1 };
const B = { lat: 2, lng: 2 };
const C = { lat: 3, lng: 3 };
const M = { lat: 9, lng: 9 };

const base = {
  mode: 'multiTeleport' as const,
  isRouteSimulating: false,
  multiTeleportIndex: 0,
  routePoints: [A],
  routeStartPoint: null,
  isMultiTeleportNavigating: false,
  multiTeleportStartPoint: null,
  map: { simulatedMarker: M },
};

describe('way-point markers and line', () => {
  it.each([
    ['editing: from the simulated position', base, null, [M, A]],
    ['navigating: from the start point', { ...base, isMultiTeleportNavigating: true, multiTeleportStartPoint: B }, B, [B, A]],
    ['multi-route with a start: from it', { ...base, mode: 'multiRoute' as const, routeStartPoint: C }, C, [C, A]],
    ['no simulated position: the points alone', { ...base, routePoints: [A, B], map: { simulatedMarker: null } }, null, [A, B]],
  ])('%s', (_, state, start, line) => {
    const model = wayPointModel(state);
    expect(model.start).toEqual(start);
    expect(model.line).toEqual(line.map((p) => [p.lng, p.lat]));
  });

  it('other modes and empty lists draw nothing', () => {
    expect(wayPointModel({ ...base, mode: 'route' }).line).toBeNull();
    expect(wayPointModel({ ...base, routePoints: [] }).line).toBeNull();
  });

  it('rebuilds when the anchor moves, not when an unrelated point object is recreated equal', () => {
    const k = wayPointRebuildKey(base);
    expect(sameKey(k, wayPointRebuildKey({ ...base, map: { simulatedMarker: { ...M } } }))).toBe(true);
    expect(sameKey(k, wayPointRebuildKey({ ...base, map: { simulatedMarker: B } }))).toBe(false);
    // While navigating the anchor is the start point: the moving position does not rebuild.
    const nav = { ...base, isMultiTeleportNavigating: true, multiTeleportStartPoint: B };
    expect(sameKey(wayPointRebuildKey(nav), wayPointRebuildKey({ ...nav, map: { simulatedMarker: C } }))).toBe(true);
    expect(sameKey(k, wayPointRebuildKey({ ...base, multiTeleportIndex: 1 }))).toBe(false);
    expect(sameKey(k, wayPointRebuildKey({ ...base, routePoints: [A] }))).toBe(false);
  });

  it('the line takes the accent colour, or the fallback when the variable is empty', () => {
    expect(mpLineLayer(' #123456 ').paint['line-color']).toBe('#123456');
    expect(mpLineLayer('').paint['line-color']).toBe('#4DD0E1');
  });
});

describe('route line and dashed connectors', () => {
  const route = { mode: 'route' as const, routeStartPoint: { lat: 0, lng: 0 }, routeEndPoint: { lat: 1, lng: 1 }, routePath: null };

  it('without a path: the straight segment, no connectors', () => {
    expect(routeLineModel(route)).toMatchObject({ line: [[0, 0], [1, 1]], connectors: [] });
  });

  it('a path starting 10 m from the start gets a connector; one ending on the end does not', () => {
    const path = [{ lat: 0.00009, lng: 0 }, { lat: 0.5, lng: 0.5 }, { lat: 1.00001, lng: 1 }];
    const model = routeLineModel({ ...route, routePath: path })!;
    expect(model.line).toEqual(path.map((p) => [p.lng, p.lat]));
    expect(model.connectors).toEqual([[[0, 0], [0, 0.00009]]]);
  });

  it('nothing outside route mode or without both ends', () => {
    expect(routeLineModel({ ...route, mode: 'teleport' })).toBeNull();
    expect(routeLineModel({ ...route, routeEndPoint: null })).toBeNull();
  });
});
