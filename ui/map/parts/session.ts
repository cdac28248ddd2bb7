import type { StoreApi } from 'zustand/vanilla';
import type { SimulationStore } from '../../simulation/simulationStore';
import { startZoom } from '../mapRules';
import { showsStreets, type MapServicesState, type MapServicesStore } from '../mapServices';
import { chooseRenderer, type createRenderer as CreateRenderer } from '../renderer';
import type { MapRenderer } from '../renderer/types';
import { AUTOMATION_STREETS_TIMEOUT_MS, STREETS_TIMEOUT_MS } from '../streets';
import type { MapPart, MapViewState } from './types';

export interface MapSessionDeps {
  container: HTMLElement;
  sim: SimulationStore;
  services: MapServicesStore;
  config: { mapboxToken: string; mapboxApiUrl: string; automation?: boolean };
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

type Basemap = 'mapbox' | 'streets' | 'world';

const basemapOf = (token: string, s: MapServicesState): Basemap =>
  chooseRenderer(token, s.offline) === 'mapbox' ? 'mapbox' : showsStreets(s) ? 'streets' : 'world';

/**
 * The map's life: creates it (Mapbox with a usable token; otherwise the
 * street map, or the bundled world map when that is off or cannot be
 * reached), creates it again whenever the services say another map is due,
 * and hands its load, style loads, store changes and removal to the parts.
 */
export function openMapSession({ container, sim, services, config, createRenderer, view, parts, log }: MapSessionDeps): MapSession {
  let map: MapRenderer | null = null;
  let ready = false;
  let destroyed = false;
  let watchdog: ReturnType<typeof setTimeout> | undefined;

  const detach = () => {
    clearTimeout(watchdog);
    if (map) for (const p of parts) p.mapGone?.();
    ready = false;
    map?.remove();
    map = null;
    view.setState({ ready: false, credits: [] });
  };

  const open = async (basemap: Basemap) => {
    const s = sim.getState();
    const kind = basemap === 'mapbox' ? 'mapbox' : 'maplibre';
    // Until the street map has drawn once, any error or a long wait means it cannot be reached.
    let proven = basemap !== 'streets';
    const streetsFailed = (err: unknown) => {
      if (proven || destroyed || map !== created) return;
      proven = true;
      log.warn('[MapView] The street map could not be reached; using the bundled map:', err);
      services.getState().streetsFailed();
    };
    let created: MapRenderer;
    try {
      created = await createRenderer(kind, {
        container,
        styleId: s.map.style,
        center: s.map.center,
        zoom: startZoom(basemap === 'world', s.map.zoom),
        config,
        ...(basemap === 'streets' ? { streetsUrl: services.getState().streetsUrl } : {}),
        onTokenRejected: () => {
          if (destroyed || map !== created) return;
          log.warn('[MapView] Mapbox refused the access token; using maplibre');
          services.getState().tokenRejected();
        },
        onError: (err) => streetsFailed(err),
      });
    } catch (err) {
      log.error('[MapView] Failed to initialize map:', err);
      if (!destroyed) view.setState({ failed: true });
      return;
    }
    if (destroyed || basemapOf(config.mapboxToken, services.getState()) !== basemap) {
      created.remove();
      return;
    }
    map = created;
    if (!proven) {
      // A slow link that still delivers keeps the street map: the wait restarts with each style or tile.
      const ms = config.automation ? AUTOMATION_STREETS_TIMEOUT_MS : STREETS_TIMEOUT_MS;
      const wait = () => {
        clearTimeout(watchdog);
        watchdog = setTimeout(() => streetsFailed(new Error(`nothing arrived for ${ms} ms`)), ms);
      };
      wait();
      created.onData(() => !proven && map === created && wait());
      created.onIdle(() => {
        if (proven || map !== created) return;
        proven = true;
        clearTimeout(watchdog);
        view.setState({ credits: created.sourceAttributions() });
      });
    }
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

  let current = basemapOf(config.mapboxToken, services.getState());
  const unsubscribeServices = services.subscribe((s) => {
    const next = basemapOf(config.mapboxToken, s);
    if (next === current || destroyed) return;
    current = next;
    detach();
    void open(next);
  });
  const unsubscribe = sim.subscribe((s, prev) => {
    const m = map;
    if (!m) return;
    for (const p of parts) if (ready || p.beforeLoad) p.storeChanged?.(s, prev, m);
  });
  void open(current);

  return {
    readyMap: () => (ready ? map : null),
    renderer: () => map,
    destroy() {
      if (destroyed) return;
      destroyed = true;
      unsubscribe();
      unsubscribeServices();
      detach();
      for (const p of parts) p.dispose?.();
    },
  };
}
