import type { SimulationMode } from '../../simulation/types';
import type { SimulationStore } from '../../simulation/simulationStore';
import type { ConfirmPromptStore } from '../dialogs/confirmPrompt';

/**
 * The mode switcher's click: nothing for the active mode; while a route run or
 * a multi-teleport navigation is on, only after the user confirms stopping it.
 * Resolves whether the mode changed.
 */
export async function requestModeChange(
  sim: SimulationStore,
  confirm: ConfirmPromptStore,
  next: SimulationMode,
  stopQuestion: string,
): Promise<boolean> {
  const s = sim.getState();
  if (s.mode === next) return false;
  if (s.isRouteSimulating || s.isMultiTeleportNavigating) {
    if (!(await confirm.getState().show(stopQuestion))) return false;
  }
  sim.getState().setMode(next);
  return true;
}

export const MAX_ZOOM = 20;
export const MIN_ZOOM = 1;

export function zoomIn(sim: SimulationStore): void {
  sim.getState().setZoom(Math.min(MAX_ZOOM, sim.getState().map.zoom + 1));
}

export function zoomOut(sim: SimulationStore): void {
  sim.getState().setZoom(Math.max(MIN_ZOOM, sim.getState().map.zoom - 1));
}

/** Centres the map on the simulated position, when there is one. */
export function centreOnPosition(sim: SimulationStore): void {
  const p = sim.getState().map.simulatedMarker;
  if (p) sim.getState().setCenter({ lat: p.lat, lng: p.lng });
}
