import { loadBookmark, stopRunsFirst, type LoadDeps } from '../../../map/bookmarks/loadBookmark';
import type { TrackHandOver, ImportedTrack } from '../../route/trackHandOver';
import type { LatLng } from '../../types';

export type WaypointMode = 'multiTeleport' | 'multiRoute';

export type LoadIntoDeps = Omit<LoadDeps, 'storage'>;

/**
 * Waypoints become the working list of a multi-point mode, the way a saved
 * multi-point bookmark is opened. Resolves false when the user kept the run
 * under way.
 */
export function loadWaypointsInto(mode: WaypointMode, points: readonly LatLng[], deps: LoadIntoDeps): Promise<boolean> {
  const list = points.map((p) => ({ lat: p.lat, lng: p.lng }));
  return loadBookmark({ id: '', createdAt: 0, type: mode, name: '', points: list }, deps);
}

/**
 * Route mode along the track: the position stands at its start, and the route
 * panel takes the track (now, or once route mode has created it).
 */
export async function loadTrackIntoRoute(track: ImportedTrack, deps: LoadIntoDeps & { handOver: TrackHandOver }): Promise<boolean> {
  if (!(await stopRunsFirst(deps))) return false;
  const s = deps.sim.getState();
  const start = track.points[0];
  s.setSimulatedMarker(start);
  s.setMode('route');
  s.setCenter(start);
  deps.handOver.getState().offer(track);
  return true;
}
