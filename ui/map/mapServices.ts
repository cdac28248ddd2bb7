import { createStore, type StoreApi } from 'zustand/vanilla';
import type { FallbackReason, RendererKind } from './renderer/types';

/**
 * The keyless street map: `off` (no address, or the user picked the world
 * map), `on` (in use or being tried), `failed` (its style or tiles could not
 * be fetched this run).
 */
export type StreetsState = 'off' | 'on' | 'failed';

export interface MapServicesState {
  /** Mapbox is out of use: no token, or the service refused it. Search and addresses then answer from the bundled data. */
  offline: boolean;
  reason: FallbackReason | null;
  /** The library drawing the map, once one has been chosen. */
  renderer: RendererKind | null;
  /** Style address of the street map, "" when it is turned off. */
  streetsUrl: string;
  streets: StreetsState;
  tokenRejected(): void;
  setRenderer(kind: RendererKind | null): void;
  streetsFailed(): void;
  /** Tries the street map again (the badge's "Retry", or back from the world map in the style picker). */
  useStreets(): void;
  useWorldMap(): void;
}

export type MapServicesStore = StoreApi<MapServicesState>;

/** Which map the maplibre renderer draws. */
export const showsStreets = (s: Pick<MapServicesState, 'offline' | 'streets'>) => s.offline && s.streets === 'on';

export function createMapServices(token: string, streetsUrl = ''): MapServicesStore {
  return createStore<MapServicesState>()((set, get) => ({
    offline: !token,
    reason: token ? null : 'no-token',
    renderer: null,
    streetsUrl,
    streets: streetsUrl ? 'on' : 'off',
    tokenRejected: () => set({ offline: true, reason: 'token-rejected' }),
    setRenderer: (renderer) => set({ renderer }),
    streetsFailed: () => set({ streets: 'failed' }),
    useStreets: () => get().streetsUrl && set({ streets: 'on' }),
    useWorldMap: () => set({ streets: 'off' }),
  }));
}
