import { useStore } from 'zustand';
// The stored theme must be on the document before the initial map style is chosen.
import { settingsStore } from '../shell/settings/store';
import { deviceStore } from '../devices/store';
import { invoke } from '../host';
import { createPositionPush } from './positionPush';
import { createSimulationStore, followThemeChanges, type SimulationState } from './simulationStore';

/** The app-wide simulation state. */
export const simulationStore = createSimulationStore({
  storage: typeof localStorage !== 'undefined' ? localStorage : null,
  cooldownEnabled: () => settingsStore.getState().cooldown.enabled,
});

/** The app-wide position push; it runs from the app's start to its end. */
export const positionPush = createPositionPush({
  simulation: simulationStore,
  connectedDevices: () => deviceStore.getState().connectedDevices,
  invoke,
});

/** At app start: devices get every position change from now on, and the map style follows the theme. */
export function startSimulation(win: Window = window): void {
  positionPush.start();
  followThemeChanges(simulationStore, win);
}

export function useSimulation<T>(selector: (s: SimulationState) => T): T {
  return useStore(simulationStore, selector);
}
