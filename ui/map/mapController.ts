import { createStore, type StoreApi } from 'zustand/vanilla';
import { THEME_CHANGED_EVENT } from '../shell/theme/applyTheme';
import type { PositionPush } from '../simulation/positionPush';
import type { SimulationState, SimulationStore } from '../simulation/simulationStore';
import type { LatLng, SimulationMode } from '../simulation/types';
import { createClickSeparator } from './clickSeparator';
import { CAMERA_FOLLOW_STOP_EVENT, CENTER_ON_MARKER_EVENT, ROUTE_MOVE_EVENT, SEARCH_SELECT_EVENT } from './events';
import {
  lineFeature,
  mpLineLayer,
  multiLineFeature,
  routeExtLayer,
  routeLineLayer,
  routeLineModel,
  sameKey,
  wayPointModel,
  wayPointRebuildKey,
  type LineLayerSpec,
} from './mapLayers';
import {
  bearingDegrees,
  cardInViewPan,
  centerEaseDuration,
  centerNeedsEase,
  clickEffect,
  decayOffset,
  DEFAULT_CARD_HEIGHT,
  easeInOutQuad,
  labelTextField,
  searchFlyOffset,
  styleForThemeMode,
  startZoom,
  zoomNeedsEase,
  type ClickEffect,
} from './mapRules';
import type { MapServicesStore } from './mapServices';
import {
  routeEndElement,
  simulatedMarkerElement,
  teleportTargetElement,
  turnArrow,
  wayPointElement,
  wayPointStartElement,
} from './markerElements';
import { chooseRenderer, type createRenderer as CreateRenderer } from './renderer';
import type { MapRenderer, MarkerHandle, RendererKind } from './renderer/types';


const FOLLOW_ZOOM = 17;
const CAMERA_LIMIT_MS = 50;
const GLIDE_MS = 500;

/** What the React side of the view shows. */
export interface MapViewState {
  ready: boolean;
  failed: boolean;
  /** The target marker's card host while a teleport target is shown. */
  cardHost: HTMLElement | null;
}

export interface MapControllerDeps {
  container: HTMLElement;
  sim: SimulationStore;
  push: PositionPush;
  services: MapServicesStore;
  config: { mapboxToken: string; mapboxApiUrl: string };
  createRenderer: typeof CreateRenderer;
  language: { current(): string; onChange(fn: () => void): () => void };
  win?: Window;
  log?: Pick<Console, 'error' | 'warn'>;
  now?: () => number;
}

export interface MapController {
  view: StoreApi<MapViewState>;
  /** The live map, for automation and tests. */
  renderer(): MapRenderer | null;
  destroy(): void;
}

interface Follow {
  on: boolean;
  offset: { lat: number; lng: number; active: boolean };
  lastEase: number;
}

/**
 * Everything the map view does outside React: creates the map (Mapbox, or the
 * offline map without a usable token), keeps camera and store in step, turns
 * clicks into store edits, and draws the markers and lines of every mode.
 */
export function createMapController(deps: MapControllerDeps): MapController {
  const { container, sim, push, services, config, language } = deps;
  const win = deps.win ?? window;
  const doc = container.ownerDocument;
  const log = deps.log ?? console;
  const now = deps.now ?? (() => performance.now());
  const view = createStore<MapViewState>()(() => ({ ready: false, failed: false, cardHost: null }));

  let r: MapRenderer | null = null;
  let ready = false;
  let destroyed = false;
  let programmatic = false;
  const follow: Follow = { on: false, offset: { lat: 0, lng: 0, active: false }, lastEase: 0 };
  let afterFlight: { run: () => void; timer: ReturnType<typeof setTimeout> } | null = null;
  const timers = new Set<ReturnType<typeof setTimeout>>();

  let simMarker: { handle: MarkerHandle; arrow: HTMLElement } | null = null;
  let target: { handle: MarkerHandle; cardHost: HTMLElement } | null = null;
  let wayMarkers: MarkerHandle[] = [];
  let wayKey: readonly unknown[] | null = null;
  let routeMarkers: { a: MarkerHandle; b: MarkerHandle } | null = null;
  let glide: { frame: number } | null = null;
  /** The multi-teleport index last seen while navigating; -1 when navigation is off. */
  let navIndex = -1;

  const later = (ms: number, fn: () => void) => {
    const t = setTimeout(() => {
      timers.delete(t);
      fn();
    }, ms);
    timers.add(t);
  };

  // ---- camera

  /** Only the field that changed is compared: a camera moved by a search flight keeps its place on a zoom change. */
  const moveCamera = (s: SimulationState, prev: SimulationState) => {
    if (!r) return;
    const mapCenter = r.getCenter();
    const center = s.map.center !== prev.map.center && centerNeedsEase(s.map.center, mapCenter) ? s.map.center : undefined;
    const zoom = s.map.zoom !== prev.map.zoom && zoomNeedsEase(s.map.zoom, r.getZoom()) ? s.map.zoom : undefined;
    if (!center && zoom === undefined) return;
    programmatic = true;
    r.easeTo({ center, zoom, duration: center ? centerEaseDuration(mapCenter, center) : 200 });
  };

  const onMoveEnd = () => {
    if (afterFlight) {
      const { run, timer } = afterFlight;
      clearTimeout(timer);
      afterFlight = null;
      run();
    }
    if (programmatic) {
      programmatic = false;
      return;
    }
    if (!r || push.isDragLive() || follow.on) return;
    sim.getState().update({ map: { center: r.getCenter(), zoom: r.getZoom() } });
  };

  const followCamera = (p: LatLng, decay: number) => {
    if (!r || !follow.on) return;
    const t = now();
    if (t - follow.lastEase < CAMERA_LIMIT_MS) return;
    follow.lastEase = t;
    follow.offset = decayOffset(follow.offset, decay);
    const o = follow.offset.active ? follow.offset : { lat: 0, lng: 0 };
    r.easeTo({ center: { lat: p.lat + o.lat, lng: p.lng + o.lng }, duration: 200, linear: true });
  };

  // ---- clicks

  const keepCardInView = () => {
    const s = sim.getState();
    if (!r || !s.teleportTarget) return;
    const card = container.querySelector<HTMLElement>('.teleport-card');
    const { x, y } = r.project(s.teleportTarget);
    const { width, height } = r.size();
    const { dx, dy } = cardInViewPan(x, y, width, height, card?.offsetHeight || DEFAULT_CARD_HEIGHT);
    if (dx !== 0 || dy !== 0) r.panBy(dx, dy, 300);
  };

  const apply = (effect: ClickEffect) => {
    if (!effect) return;
    const s = sim.getState();
    if (effect.kind === 'addRoutePoint') s.addRoutePoint(effect.point);
    else {
      s.setTeleportTarget(effect.point);
      if (effect.keepCardInView) later(100, keepCardInView);
    }
  };

  const clicks = createClickSeparator<LatLng>((p) => apply(clickEffect(sim.getState(), p)));

  const onSearchSelect = (e: Event) => {
    const d = (e as CustomEvent<{ lat?: unknown; lng?: unknown }>).detail;
    if (!r || typeof d?.lat !== 'number' || typeof d?.lng !== 'number') return;
    const place = { lat: d.lat, lng: d.lng };
    const mode: SimulationMode = sim.getState().mode;
    if (afterFlight) clearTimeout(afterFlight.timer);
    const run = () => {
      const effect = clickEffect(sim.getState(), place, mode);
      apply(effect && effect.kind === 'teleportTarget' ? { ...effect, keepCardInView: false } : effect);
    };
    // The flight ends with "moveend"; should the library skip it (no distance to fly), apply anyway.
    const timer = setTimeout(() => {
      if (afterFlight?.timer === timer) {
        afterFlight = null;
        run();
      }
    }, 1300);
    afterFlight = { run, timer };
    programmatic = true;
    r.flyTo({ center: place, duration: 800, offset: searchFlyOffset(mode) });
  };

  // ---- markers and lines

  const syncSimMarker = (s: SimulationState, headingChanged: boolean) => {
    if (!r || !ready) return;
    const p = s.map.simulatedMarker;
    if (!p) {
      simMarker?.handle.remove();
      simMarker = null;
      return;
    }
    if (!simMarker) {
      const { element, arrow } = simulatedMarkerElement(doc);
      turnArrow(arrow, (s.joystickHeading * 180) / Math.PI);
      simMarker = { handle: r.addMarker(element, p), arrow };
      return;
    }
    if (!follow.on && !glide) simMarker.handle.setPosition(p);
    if (headingChanged) turnArrow(simMarker.arrow, (s.joystickHeading * 180) / Math.PI);
  };

  const syncTarget = (s: SimulationState) => {
    if (!r || !ready) return;
    const p = s.teleportTarget;
    if (!p) {
      if (target) {
        target.handle.remove();
        target = null;
        view.setState({ cardHost: null });
      }
      return;
    }
    if (target) target.handle.setPosition(p);
    else {
      const { element, cardHost } = teleportTargetElement(doc);
      target = { handle: r.addMarker(element, p, 'bottom'), cardHost };
      view.setState({ cardHost });
    }
  };

  const setLine = (layer: LineLayerSpec, data: unknown, enough: boolean) => {
    if (!r) return;
    if (r.hasSource(layer.source)) r.updateSource(layer.source, data);
    else if (enough) r.addLine(layer, data);
  };

  const rebuildWayPoints = (s: SimulationState, force: boolean) => {
    if (!r || !ready) return;
    const key = wayPointRebuildKey(s);
    if (!force && wayKey && sameKey(key, wayKey)) return;
    wayKey = key;
    for (const m of wayMarkers) m.remove();
    wayMarkers = [];
    const model = wayPointModel(s);
    if (!model.line) {
      r.removeLine(mpLineLayer(''));
      return;
    }
    if (model.start) wayMarkers.push(r.addMarker(wayPointStartElement(doc), model.start));
    model.points.forEach((p, i) => wayMarkers.push(r!.addMarker(wayPointElement(doc, i + 1, i === model.activeIndex), p)));
    const accent = getComputedStyle(doc.documentElement).getPropertyValue('--color-accent');
    setLine(mpLineLayer(accent), lineFeature(model.line), model.line.length >= 2);
  };

  const syncRoute = (s: SimulationState) => {
    if (!r || !ready) return;
    const model = routeLineModel(s);
    if (!model) {
      routeMarkers?.a.remove();
      routeMarkers?.b.remove();
      routeMarkers = null;
      r.removeLine(routeLineLayer());
      r.removeLine(routeExtLayer());
      return;
    }
    if (routeMarkers) {
      routeMarkers.a.setPosition(model.start);
      routeMarkers.b.setPosition(model.end);
    } else {
      routeMarkers = { a: r.addMarker(routeEndElement(doc, 'A'), model.start), b: r.addMarker(routeEndElement(doc, 'B'), model.end) };
    }
    setLine(routeLineLayer(), lineFeature(model.line), model.line.length >= 2);
    setLine(routeExtLayer(), multiLineFeature(model.connectors), model.connectors.length >= 1);
  };

  const stopGlide = () => {
    if (glide) cancelAnimationFrame(glide.frame);
    glide = null;
  };

  const glideStep = (s: SimulationState) => {
    if (!s.isMultiTeleportNavigating) {
      navIndex = -1;
      return;
    }
    const p = navIndex;
    const n = s.multiTeleportIndex;
    if (p === n) return;
    navIndex = n;
    if (!r || !ready) return;
    const from = p < 0 ? s.multiTeleportStartPoint : s.routePoints[p];
    const to = n < 0 ? s.multiTeleportStartPoint : s.routePoints[n];
    if (!from || !to || !simMarker) return;
    stopGlide();
    const deg = bearingDegrees(from, to);
    turnArrow(simMarker.arrow, deg);
    s.setJoystickHeading((deg * Math.PI) / 180);
    const marker = simMarker.handle;
    marker.setPosition(from);
    programmatic = true;
    r.easeTo({ center: to, duration: GLIDE_MS });
    const startTime = now();
    const frame = () => {
      const t = Math.min(1, (now() - startTime) / GLIDE_MS);
      const k = easeInOutQuad(t);
      marker.setPosition({ lat: from.lat + (to.lat - from.lat) * k, lng: from.lng + (to.lng - from.lng) * k });
      if (t < 1 && glide) glide.frame = requestAnimationFrame(frame);
      else glide = null;
    };
    glide = { frame: requestAnimationFrame(frame) };
  };

  const applyLabels = () => {
    if (!r || !ready) return;
    const field = labelTextField(language.current());
    try {
      for (const id of r.textLayers()) {
        try {
          r.setLayoutProperty(id, 'text-field', field);
        } catch {
          // the layer keeps its own labels
        }
      }
    } catch {
      // the style is not there yet; the next style load tries again
    }
  };

  const syncAll = () => {
    const s = sim.getState();
    applyLabels();
    syncSimMarker(s, true);
    syncTarget(s);
    rebuildWayPoints(s, true);
    syncRoute(s);
  };

  // ---- store

  const onStore = (s: SimulationState, prev: SimulationState) => {
    if (r) draw(s, prev);
    // Last, so this change is drawn in full before the path's own notification.
    if (s.mode !== 'route' && s.routePath !== null) s.setRoutePath(null);
  };

  const draw = (s: SimulationState, prev: SimulationState) => {
    if (!r) return;
    moveCamera(s, prev);
    if (s.map.style !== prev.map.style) r.setStyle(s.map.style);
    if (s.map.simulatedMarker !== prev.map.simulatedMarker || s.joystickHeading !== prev.joystickHeading)
      syncSimMarker(s, s.joystickHeading !== prev.joystickHeading);
    if (s.teleportTarget !== prev.teleportTarget) syncTarget(s);
    if (s.multiTeleportIndex !== prev.multiTeleportIndex || s.isMultiTeleportNavigating !== prev.isMultiTeleportNavigating) glideStep(s);
    rebuildWayPoints(s, false);
    if (s.mode !== prev.mode || s.routeStartPoint !== prev.routeStartPoint || s.routeEndPoint !== prev.routeEndPoint || s.routePath !== prev.routePath)
      syncRoute(s);
  };

  // ---- notifications

  const onRouteMove = (e: Event) => {
    const d = (e as CustomEvent<{ lat?: unknown; lng?: unknown }>).detail;
    if (typeof d?.lat !== 'number' || typeof d?.lng !== 'number') return;
    const p = { lat: d.lat, lng: d.lng };
    simMarker?.handle.setPosition(p);
    followCamera(p, 0.9);
  };

  const onCenterOnMarker = () => {
    const s = sim.getState();
    const p = s.map.simulatedMarker;
    if (!r || !p) return;
    const c = r.getCenter();
    follow.offset = { lat: c.lat - p.lat, lng: c.lng - p.lng, active: true };
    follow.on = true;
    if (Math.abs(r.getZoom() - FOLLOW_ZOOM) > 0.5) s.setZoom(FOLLOW_ZOOM);
  };

  const onFollowStop = () => {
    follow.on = false;
    follow.offset = { ...follow.offset, active: false };
  };

  const onThemeChanged = (e: Event) => {
    const mode = (e as CustomEvent<{ mode?: unknown }>).detail?.mode;
    if (typeof mode !== 'string') return;
    const prefersDark = win.matchMedia?.('(prefers-color-scheme: dark)').matches ?? false;
    sim.getState().setMapStyle(styleForThemeMode(mode, prefersDark));
  };

  // ---- the map itself

  const detach = () => {
    stopGlide();
    simMarker = null;
    target = null;
    wayMarkers = [];
    wayKey = null;
    routeMarkers = null;
    ready = false;
    programmatic = false;
    r?.remove();
    r = null;
    view.setState({ ready: false, cardHost: null });
  };

  const open = async (kind: RendererKind) => {
    const s = sim.getState();
    let created: MapRenderer;
    try {
      created = await deps.createRenderer(kind, {
        container,
        styleId: s.map.style,
        center: s.map.center,
        zoom: startZoom(kind, s.map.zoom),
        config,
        onTokenRejected: () => {
          if (destroyed || r !== created) return;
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
    r = created;
    services.getState().setRenderer(kind);
    created.onLoad(() => {
      if (r !== created) return;
      ready = true;
      created.disableDoubleClickZoom();
      view.setState({ ready: true });
      syncAll();
    });
    created.onStyleLoad(() => {
      if (r !== created || !ready) return;
      // A new style drops the sources and layers this view added.
      applyLabels();
      rebuildWayPoints(sim.getState(), true);
      syncRoute(sim.getState());
    });
    created.onMoveEnd(() => r === created && onMoveEnd());
    created.onClick((p) => r === created && clicks.click(p));
    created.onDoubleClick(() => {
      if (r !== created) return;
      clicks.doubleClick();
      created.zoomTo(created.getZoom() + 1, 300);
    });
  };

  push.start();
  const unsubscribe = sim.subscribe(onStore);
  const unlistenLanguage = language.onChange(applyLabels);
  const listeners: [string, (e: Event) => void][] = [
    [SEARCH_SELECT_EVENT, onSearchSelect],
    [ROUTE_MOVE_EVENT, onRouteMove],
    [CENTER_ON_MARKER_EVENT, onCenterOnMarker],
    [CAMERA_FOLLOW_STOP_EVENT, onFollowStop],
    [THEME_CHANGED_EVENT, onThemeChanged],
  ];
  for (const [name, fn] of listeners) win.addEventListener(name, fn);
  void open(chooseRenderer(config.mapboxToken, services.getState().offline));

  return {
    view,
    renderer: () => r,
    destroy() {
      if (destroyed) return;
      destroyed = true;
      push.stop();
      unsubscribe();
      unlistenLanguage();
      for (const [name, fn] of listeners) win.removeEventListener(name, fn);
      clicks.dispose();
      if (afterFlight) clearTimeout(afterFlight.timer);
      afterFlight = null;
      for (const t of timers) clearTimeout(t);
      timers.clear();
      detach();
    },
  };
}
