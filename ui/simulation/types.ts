/** WGS-84 decimal degrees; never wrapped or clamped. Equal only when both numbers are. */
export interface LatLng {
  lat: number;
  lng: number;
}

export type SimulationMode = 'teleport' | 'multiTeleport' | 'route' | 'multiRoute' | 'joystick';

/** In switcher order. */
export const SIMULATION_MODES: readonly SimulationMode[] = ['teleport', 'multiTeleport', 'route', 'multiRoute', 'joystick'];

export const samePosition = (a: LatLng | null | undefined, b: LatLng | null | undefined): boolean =>
  a != null && b != null && a.lat === b.lat && a.lng === b.lng;
