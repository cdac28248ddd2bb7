import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { useStore } from 'zustand';
import { Globe, TriangleAlert } from '../../assets/icons';
import { hostConfig } from '../../host';
import { localisation, useTranslate } from '../../shell/i18n';
import type { PositionPush } from '../../simulation/positionPush';
import type { SimulationStore } from '../../simulation/simulationStore';
import { positionPush, simulationStore } from '../../simulation/store';
import { BookmarkPanel } from '../bookmarks/BookmarkPanel';
import { bookmarkPanelState } from '../bookmarks/panelState';
import { createMapController, type MapController } from '../mapController';
import { showsStreets, type MapServicesStore } from '../mapServices';
import { createRenderer } from '../renderer';
import { mapServices } from '../services';
import { teleportCardSlot } from '../teleportCardSlot';
import { MapStylePicker } from './MapStylePicker';
import { OfflineBadge } from './OfflineBadge';
import { StreetCredit } from './StreetCredit';
import '../../assets/styles/map.css';

export interface MapViewProps {
  sim?: SimulationStore;
  push?: PositionPush;
  services?: MapServicesStore;
}

const language = {
  current: () => localisation.language(),
  onChange: (fn: () => void) => localisation.onLanguageChanged(fn),
};

/** The interactive map under every panel. */
export function MapView({ sim = simulationStore, push = positionPush, services = mapServices }: MapViewProps) {
  const container = useRef<HTMLDivElement>(null);
  const [controller, setController] = useState<MapController | null>(null);

  // Before the first paint: a map made ahead is taken over in the same frame.
  useLayoutEffect(() => {
    const c = createMapController({
      container: container.current!,
      sim,
      push,
      services,
      config: hostConfig(),
      createRenderer,
      language,
    });
    setController(c);
    // WebDriver sessions and the browser tests look at the map's layers through this.
    if (hostConfig().automation) Object.assign(window, { __terravoMap: c });
    return () => c.destroy();
  }, [sim, push, services]);

  return (
    <div className="map-view" data-testid="map-view" dir="ltr">
      <div ref={container} className="map-view__canvas" data-testid="map-canvas" />
      {controller && <MapOverlays controller={controller} sim={sim} services={services} />}
      {!controller && <LoadingOverlay ready={false} />}
    </div>
  );
}

function MapOverlays({ controller, sim, services }: { controller: MapController; sim: SimulationStore; services: MapServicesStore }) {
  const { ready, failed, cardHost, credits } = useStore(controller.view, (s) => s);
  const { offline, reason, renderer, streets, useStreets } = useStore(services, (s) => s);
  const streetMap = renderer === 'maplibre' && showsStreets({ offline, streets });
  const mode = useStore(sim, (s) => s.mode);
  const target = useStore(sim, (s) => s.teleportTarget);
  const panelOpen = useStore(bookmarkPanelState, (s) => s.open);
  const Card = teleportCardSlot.Card;

  if (failed) return <WebGlErrorOverlay />;
  return (
    <>
      <LoadingOverlay ready={ready} />
      {ready && streetMap && <StreetCredit credits={credits} />}
      {ready && renderer === 'maplibre' && !streetMap && <OfflineBadge reason={reason} onRetry={streets === 'failed' ? useStreets : undefined} />}
      {ready && <MapStylePicker sim={sim} services={services} onOpenBookmarks={() => bookmarkPanelState.getState().setOpen(true)} />}
      {Card && cardHost && mode === 'teleport' && target && createPortal(<Card target={target} />, cardHost)}
      <BookmarkPanel open={panelOpen} onClose={() => bookmarkPanelState.getState().setOpen(false)} sim={sim} />
    </>
  );
}

export function LoadingOverlay({ ready }: { ready: boolean }) {
  const { t } = useTranslate();
  const [gone, setGone] = useState(false);
  // A map taken over ready renders the overlay already faded, and no transition
  // runs then to end it: the timer removes it after the fade's length anyway.
  useEffect(() => {
    if (!ready) return;
    const timer = setTimeout(() => setGone(true), 700);
    return () => clearTimeout(timer);
  }, [ready]);
  if (gone) return null;
  return (
    <div
      className={`map-loading-overlay${ready ? ' map-loading-overlay--done' : ''}`}
      data-testid="map-loading"
      onTransitionEnd={(e) => ready && e.target === e.currentTarget && setGone(true)}
    >
      <div className="map-loading-overlay__rings">
        <span />
        <span />
        <span />
        <Globe size={32} className="map-loading-overlay__globe" />
      </div>
      <div className="map-loading-overlay__name">Terravo</div>
      <div className="map-loading-overlay__text">{t('map.loading')}</div>
    </div>
  );
}

function WebGlErrorOverlay() {
  const { t } = useTranslate();
  return (
    <div className="map-error-overlay" data-testid="map-error">
      <TriangleAlert size={48} className="map-error-overlay__icon" />
      <div className="map-error-overlay__title">{t('map.webgl.title')}</div>
      <div className="map-error-overlay__text">{t('map.webgl.text')}</div>
    </div>
  );
}
