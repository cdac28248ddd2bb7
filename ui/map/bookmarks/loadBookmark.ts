import type { SimulationStore } from '../../simulation/simulationStore';
import type { LatLng } from '../../simulation/types';
import type { Bookmark } from './types';

export const ROUTE_PLANNING_KEY = 'route_planning';

export interface LoadDeps {
  sim: SimulationStore;
  /** Resolves true on "Confirm". */
  confirm(message: string): Promise<boolean>;
  stopMessage: string;
  storage?: Pick<Storage, 'setItem'> | null;
  /** Ends the runs under way as their Stop buttons do, once the user agreed. */
  stopRuns?: () => void;
}

const points = (b: Bookmark): LatLng[] => (Array.isArray(b.points) ? b.points : []);

/**
 * Asks first while a run or a navigation is under way, then ends the runs.
 * Resolves false when the user declined.
 */
export async function stopRunsFirst({ sim, confirm, stopMessage, stopRuns }: Omit<LoadDeps, 'storage'>): Promise<boolean> {
  const s0 = sim.getState();
  if ((s0.isRouteSimulating || s0.isMultiTeleportNavigating) && !(await confirm(stopMessage))) return false;
  // Within the same mode no panel goes away, so the run would go on under what is loaded.
  if (sim.getState().isRouteSimulating) stopRuns?.();
  return true;
}

/**
 * Switches to the bookmark's mode and sets what that mode starts from. Asks
 * first while a run or a navigation is under way. Resolves false when the user
 * declined (the panel then stays open).
 */
export async function loadBookmark(b: Bookmark, deps: LoadDeps): Promise<boolean> {
  const { sim, storage = null } = deps;
  if (!(await stopRunsFirst(deps))) return false;
  const s = sim.getState();
  switch (b.type) {
    case 'teleport':
      if (!b.point) break;
      s.setMode('teleport');
      s.setTeleportTarget(b.point);
      s.setCenter(b.point);
      break;
    case 'multiTeleport':
    case 'multiRoute': {
      const list = points(b);
      if (list.length === 0) break;
      s.setMode(b.type);
      s.clearRoutePoints();
      for (const p of list) s.addRoutePoint(p);
      s.setCenter(list[0]);
      break;
    }
    case 'route': {
      const { routeStart: start, routeEnd: end } = b;
      if (!start || !end) break;
      if (typeof b.routePlanning === 'boolean') {
        try {
          storage?.setItem(ROUTE_PLANNING_KEY, String(b.routePlanning));
        } catch {
          // the route panel keeps its own choice
        }
      }
      s.setSimulatedMarker(start);
      s.setMode('route');
      s.setRouteStartPoint(start);
      s.setRouteEndPoint(end);
      s.setTeleportTarget(end);
      s.setCenter(start);
      break;
    }
  }
  return true;
}
