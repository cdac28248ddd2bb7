import { useStore } from 'zustand';
// The stored theme must be on the document before the initial map style is chosen.
import { settingsStore } from '../shell/settings/store';
import { deviceStore } from '../devices/store';
import { invoke } from '../host';
import { createPositionPush } from './positionPush';
import { readLastPosition, startView, keepLastPosition } from '../shell/settings/startView';
import { createSimulationStore, followThemeChanges, INITIAL_POSITION, type SimulationState } from './simulationStore';

const storage = typeof localStorage !== 'undefined' ? localStorage : null;

/** The app-wide simulation state. */
export const simulationStore = createSimulationStore({
  storage,
  cooldownEnabled: () => settingsStore.getState().cooldown.enabled,
  initialView: startView(settingsStore.getState(), readLastPosition(storage), INITIAL_POSITION),
  defaultSpeed: settingsStore.getState().joystick.speed,
  sendLocation: (p) => void invoke('location_set', { latitude: p.lat, longitude: p.lng }).catch(() => {}),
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
  keepLastPosition((listener) => simulationStore.subscribe((s) => s.map.simulatedMarker, listener), storage);
  followThemeChanges(simulationStore, win);
}

export function useSimulation<T>(selector: (s: SimulationState) => T): T {
  return useStore(simulationStore, selector);
}
