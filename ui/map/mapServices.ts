import { createStore, type StoreApi } from 'zustand/vanilla';
import type { FallbackReason, RendererKind } from './renderer/types';

export interface MapServicesState {
  /** Mapbox is out of use: no token, or the service refused it. Search and addresses then answer from the bundled data. */
  offline: boolean;
  reason: FallbackReason | null;
  /** The library drawing the map, once one has been chosen. */
  renderer: RendererKind | null;
  tokenRejected(): void;
  setRenderer(kind: RendererKind | null): void;
}

export type MapServicesStore = StoreApi<MapServicesState>;

export function createMapServices(token: string): MapServicesStore {
  return createStore<MapServicesState>()((set) => ({
    offline: !token,
    reason: token ? null : 'no-token',
    renderer: null,
    tokenRejected: () => set({ offline: true, reason: 'token-rejected' }),
    setRenderer: (renderer) => set({ renderer }),
  }));
}
