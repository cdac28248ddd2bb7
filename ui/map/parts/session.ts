import type { StoreApi } from 'zustand/vanilla';
import type { SimulationStore } from '../../simulation/simulationStore';
import { startZoom } from '../mapRules';
import type { MapServicesStore } from '../mapServices';
import { chooseRenderer, type createRenderer as CreateRenderer } from '../renderer';
import type { MapRenderer, RendererKind } from '../renderer/types';
import type { MapPart, MapViewState } from './types';

export interface MapSessionDeps {
  container: HTMLElement;
  sim: SimulationStore;
  services: MapServicesStore;
  config: { mapboxToken: string; mapboxApiUrl: string };
  createRenderer: typeof CreateRenderer;
  view: StoreApi<MapViewState>;
  parts: readonly MapPart[];
  log: Pick<Console, 'error' | 'warn'>;
}

export interface MapSession {
  /** The map once it has loaded. */
  readyMap(): MapRenderer | null;
  /** The map from its creation on. */
  renderer(): MapRenderer | null;
  destroy(): void;
}

/**
 * The map's life: creates it (Mapbox, or the offline map without a usable
 * token, and again offline when Mapbox refuses the token), and hands its
 * load, style loads, store changes and removal to the parts.
 */
export function openMapSession({ container, sim, services, config, createRenderer, view, parts, log }: MapSessionDeps): MapSession {
  let map: MapRenderer | null = null;
  let ready = false;
  let destroyed = false;

  const detach = () => {
    if (map) for (const p of parts) p.mapGone?.();
    ready = false;
    map?.remove();
    map = null;
    view.setState({ ready: false });
  };

  const open = async (kind: RendererKind) => {
    const s = sim.getState();
    let created: MapRenderer;
    try {
      created = await createRenderer(kind, {
        container,
        styleId: s.map.style,
        center: s.map.center,
        zoom: startZoom(kind, s.map.zoom),
        config,
        onTokenRejected: () => {
          if (destroyed || map !== created) return;
          log.warn('[MapView] Mapbox refused the access token; using the offline map');
          services.getState().tokenRejected();
          detach();
          void open('maplibre');
        },
      });
    } catch (err) {
      log.error('[MapView] Failed to initialize map:', err);
      if (!destroyed) view.setState({ failed: true });
      return;
    }
    if (destroyed) {
      created.remove();
      return;
    }
    map = created;
    services.getState().setRenderer(kind);
    created.onLoad(() => {
      if (map !== created) return;
      ready = true;
      created.disableDoubleClickZoom();
      view.setState({ ready: true });
      for (const p of parts) p.mapReady?.(created);
    });
    created.onStyleLoad(() => {
      if (map !== created || !ready) return;
      for (const p of parts) p.styleLoaded?.(created);
    });
  };

  const unsubscribe = sim.subscribe((s, prev) => {
    const m = map;
    if (!m) return;
    for (const p of parts) if (ready || p.beforeLoad) p.storeChanged?.(s, prev, m);
  });
  void open(chooseRenderer(config.mapboxToken, services.getState().offline));

  return {
    readyMap: () => (ready ? map : null),
    renderer: () => map,
    destroy() {
      if (destroyed) return;
      destroyed = true;
      unsubscribe();
      detach();
      for (const p of parts) p.dispose?.();
    },
  };
}
