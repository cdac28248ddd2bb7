import { useStore } from 'zustand';
// The stored theme must be on the document before the initial map style is chosen.
import { settingsStore } from '../shell/settings/store';
import { deviceStore } from '../devices/store';
import { invoke } from '../host';
import { createPositionPush } from './positionPush';
import { createSimulationStore, type SimulationState } from './simulationStore';

/** The app-wide simulation state. */
export const simulationStore = createSimulationStore({
  storage: typeof localStorage !== 'undefined' ? localStorage : null,
  cooldownEnabled: () => settingsStore.getState().cooldown.enabled,
});

/** The app-wide position push; the map view starts it and stops it when torn down. */
export const positionPush = createPositionPush({
  simulation: simulationStore,
  connectedDevices: () => deviceStore.getState().connectedDevices,
  invoke,
});

export function useSimulation<T>(selector: (s: SimulationState) => T): T {
  return useStore(simulationStore, selector);
}
