import { createStore, type Mutate, type StoreApi } from 'zustand/vanilla';
import { subscribeWithSelector } from 'zustand/middleware';
import { THEME_CHANGED_EVENT, type ThemeChangedDetail } from '../shell/theme/applyTheme';
import { readStoredNumber } from '../shell/storage/stored';
import { cooldownSeconds } from './cooldown/cooldownSeconds';
import { haversineDistance } from './geo';
import type { LatLng, SimulationMode } from './types';

export type MapStyleId = 'streets-v12' | 'navigation-night-v1' | 'satellite-streets-v12' | (string & {});

export interface MapState {
  center: LatLng;
  zoom: number;
  style: MapStyleId;
  /** The simulated position: shown by the position marker and sent to devices. */
  simulatedMarker: LatLng | null;
}

export interface SimulationData {
  mode: SimulationMode;
  map: MapState;
  /** Joystick speed, m/s. */
  speed: number;
  /** Radians clockwise from north; not normalised. */
  joystickHeading: number;
  isAutoMoving: boolean;
  teleportTarget: LatLng | null;
  routePoints: LatLng[];
  /** -1: none, or the start point while multi-teleport navigates. */
  multiTeleportIndex: number;
  isMultiTeleportNavigating: boolean;
  multiTeleportStartPoint: LatLng | null;
  multipointCollapsed: boolean;
  /** A route or multi-route run exists, running or paused. */
  isRouteSimulating: boolean;
  routePath: LatLng[] | null;
  routeStartPoint: LatLng | null;
  routeEndPoint: LatLng | null;
  /** Wall-clock ms since the epoch. */
  cooldownEndTime: number | null;
  cooldownTotalSeconds: number;
}

/** Several fields in one notification; `map` members are merged. Speed and heading go through their setters. */
export type SimulationPatch = Partial<Omit<SimulationData, 'map' | 'speed' | 'joystickHeading'>> & {
  map?: Partial<MapState>;
};

export interface SimulationActions {
  /**
   * Also resets the teleport target and the multi-point working state, in the
   * same notification. A route path exists only in route mode: leaving it drops the path.
   */
  setMode(mode: SimulationMode): void;
  setCenter(p: LatLng): void;
  setZoom(zoom: number): void;
  setMapStyle(id: MapStyleId): void;
  /** The theme's "Standard" style, dark or light; replaces a satellite choice. */
  setThemeStyle(dark: boolean): void;
  setSimulatedMarker(p: LatLng | null): void;
  /** Clamped to 0.5..40 and persisted. */
  setSpeed(v: number): void;
  setJoystickHeading(h: number): void;
  setAutoMoving(on: boolean): void;
  setTeleportTarget(p: LatLng | null): void;
  addRoutePoint(p: LatLng): void;
  removeRoutePoint(index: number): void;
  clearRoutePoints(): void;
  /** Ignored outside route mode. */
  setRoutePath(path: LatLng[] | null): void;
  setRouteStartPoint(p: LatLng | null): void;
  setRouteEndPoint(p: LatLng | null): void;
  setMultiTeleportIndex(index: number): void;
  /**
   * Multi-teleport jumps. Each one writes the new position (and index) in one
   * notification, then sends "location_set", then starts the cooldown for the
   * distance from the position before the jump. Next and Previous do nothing
   * outside navigation or past either end.
   */
  startMultiTeleportNav(): void;
  goNextPoint(): void;
  goPrevPoint(): void;
  toggleMultipointCollapsed(): void;
  /** Starts the wait for a jump of this many metres, unless cooldowns are off or the jump needs none (a running one then stays). */
  startCooldown(distanceMeters: number): void;
  skipCooldown(): void;
  /** One notification for several fields (the route panels flip `isRouteSimulating` with others). */
  update(patch: SimulationPatch): void;
}

export type SimulationState = SimulationData & SimulationActions;

export type SimulationStore = Mutate<StoreApi<SimulationState>, [['zustand/subscribeWithSelector', never]]>;

export const SPEED_KEY = 'joystick_speed';
export const HEADING_KEY = 'joystick_heading';
export const DEFAULT_SPEED = 1.4;
export const MIN_SPEED = 0.5;
export const MAX_SPEED = 40;
export const INITIAL_POSITION: Readonly<LatLng> = Object.freeze({ lat: 39.9042, lng: 116.4074 });
export const INITIAL_ZOOM = 13;
export const DARK_MAP_STYLE = 'navigation-night-v1';
export const LIGHT_MAP_STYLE = 'streets-v12';
export const SATELLITE_MAP_STYLE = 'satellite-streets-v12';

const themeMapStyle = (dark: boolean) => (dark ? DARK_MAP_STYLE : LIGHT_MAP_STYLE);

/** Whether a "theme-changed" mode means the dark palette; unknown values force neither, so they read as light. */
const isDarkThemeMode = (mode: string, systemPrefersDark: boolean) => mode === 'dark' || (mode === 'system' && systemPrefersDark);

type Storage2 = Pick<Storage, 'getItem' | 'setItem'>;

export interface SimulationDeps {
  storage?: Storage2 | null;
  /** Whether the dark theme is in force when the store is created. */
  isDarkTheme?: () => boolean;
  log?: Pick<Console, 'warn'>;
  /** The cooldown preference `enabled`, read at each start. */
  cooldownEnabled?: () => boolean;
  /** Wall-clock ms since the epoch. */
  now?: () => number;
  /** Where the map opens and the simulated position starts. */
  initialView?: { center: LatLng; zoom: number };
  /** The joystick speed while "joystick_speed" is not stored. */
  defaultSpeed?: number;
  /** "location_set" for a multi-teleport jump; its outcome is ignored (the UI's position is authoritative). */
  sendLocation?: (p: LatLng) => void;
}

/** Dark when the document says so, or, with no theme attribute, when the system prefers dark. */
export function darkThemeInForce(doc: Document | null = globalThis.document ?? null): boolean {
  const theme = doc?.documentElement.getAttribute('data-theme');
  if (theme != null) return theme === 'dark';
  const win = doc?.defaultView;
  return typeof win?.matchMedia === 'function' && win.matchMedia('(prefers-color-scheme: dark)').matches;
}

/** Keeps the map style on the theme's style after every theme change; returns the unsubscribe. */
export function followThemeChanges(sim: SimulationStore, win: Window): () => void {
  const onChange = (e: Event) => {
    const mode = (e as CustomEvent<Partial<ThemeChangedDetail>>).detail?.mode;
    if (typeof mode !== 'string') return;
    const prefersDark = win.matchMedia?.('(prefers-color-scheme: dark)').matches ?? false;
    sim.getState().setThemeStyle(isDarkThemeMode(mode, prefersDark));
  };
  win.addEventListener(THEME_CHANGED_EVENT, onChange);
  return () => win.removeEventListener(THEME_CHANGED_EVENT, onChange);
}

export const clampSpeed = (v: number) => Math.min(MAX_SPEED, Math.max(MIN_SPEED, v));

export function createSimulationStore(deps: SimulationDeps = {}): SimulationStore {
  const { storage = null, isDarkTheme = () => darkThemeInForce(), log = console, cooldownEnabled = () => true, now = Date.now } = deps;
  const sendLocation = deps.sendLocation ?? (() => {});
  const start = deps.initialView ?? { center: INITIAL_POSITION, zoom: INITIAL_ZOOM };

  const persist = (key: string, value: number) => {
    try {
      storage?.setItem(key, String(value));
    } catch (err) {
      log.warn(`[Simulation] "${key}" not saved:`, String((err as { message?: unknown })?.message ?? err));
    }
  };

  return createStore<SimulationState>()(
    subscribeWithSelector((set, get) => {
      const setMap = (patch: Partial<MapState>) => set({ map: { ...get().map, ...patch } });
      // Every write that can change the mode or the path goes through here.
      const setKeepingRouteRule = (patch: Partial<SimulationData>) => {
        const mode = patch.mode ?? get().mode;
        set(mode === 'route' ? patch : { ...patch, routePath: null });
      };
      /** `from` is where the marker stood before the jump; none means no cooldown. */
      const jump = (index: number, to: LatLng, from: LatLng | null | undefined, extra: Partial<SimulationData> = {}) => {
        set({ ...extra, multiTeleportIndex: index, map: { ...get().map, simulatedMarker: { lat: to.lat, lng: to.lng } } });
        try {
          sendLocation(to);
        } catch {
          // a failed send never holds back the jump
        }
        if (from) get().startCooldown(haversineDistance(from, to));
      };
      return {
        mode: 'teleport',
        map: {
          center: { ...start.center },
          zoom: start.zoom,
          style: themeMapStyle(isDarkTheme()),
          simulatedMarker: { ...start.center },
        },
        // A stored 0 reads as no value; others are kept as stored (setSpeed clamped them when written).
        speed: readStoredNumber(storage, SPEED_KEY, 0) || (deps.defaultSpeed ?? DEFAULT_SPEED),
        joystickHeading: readStoredNumber(storage, HEADING_KEY, 0),
        isAutoMoving: false,
        teleportTarget: null,
        routePoints: [],
        multiTeleportIndex: -1,
        isMultiTeleportNavigating: false,
        multiTeleportStartPoint: null,
        multipointCollapsed: false,
        isRouteSimulating: false,
        routePath: null,
        routeStartPoint: null,
        routeEndPoint: null,
        cooldownEndTime: null,
        cooldownTotalSeconds: 0,

        setMode: (mode) =>
          setKeepingRouteRule({
            mode,
            teleportTarget: null,
            routePoints: [],
            multiTeleportIndex: -1,
            isMultiTeleportNavigating: false,
            multiTeleportStartPoint: null,
          }),
        setCenter: (center) => setMap({ center }),
        setZoom: (zoom) => setMap({ zoom }),
        setMapStyle: (style) => setMap({ style }),
        setThemeStyle: (dark) => setMap({ style: themeMapStyle(dark) }),
        setSimulatedMarker: (simulatedMarker) => setMap({ simulatedMarker }),
        setSpeed(v) {
          const speed = clampSpeed(v);
          persist(SPEED_KEY, speed);
          set({ speed });
        },
        setJoystickHeading(joystickHeading) {
          persist(HEADING_KEY, joystickHeading);
          set({ joystickHeading });
        },
        setAutoMoving: (isAutoMoving) => set({ isAutoMoving }),
        setTeleportTarget: (teleportTarget) => set({ teleportTarget }),
        addRoutePoint(p) {
          const routePoints = get().routePoints;
          set({ routePoints: [...routePoints, p], multiTeleportIndex: routePoints.length });
        },
        removeRoutePoint(i) {
          const { routePoints, multiTeleportIndex } = get();
          if (!Number.isInteger(i) || i < 0 || i >= routePoints.length) return;
          const next = routePoints.filter((_, k) => k !== i);
          let index = multiTeleportIndex;
          if (next.length === 0) index = -1;
          else if (i <= multiTeleportIndex) index = Math.max(0, multiTeleportIndex - 1);
          set({ routePoints: next, multiTeleportIndex: index });
        },
        clearRoutePoints: () =>
          set({ routePoints: [], multiTeleportIndex: -1, isMultiTeleportNavigating: false, multiTeleportStartPoint: null }),
        setRoutePath: (routePath) => setKeepingRouteRule({ routePath }),
        setRouteStartPoint: (routeStartPoint) => set({ routeStartPoint }),
        setRouteEndPoint: (routeEndPoint) => set({ routeEndPoint }),
        setMultiTeleportIndex: (multiTeleportIndex) => set({ multiTeleportIndex }),
        startMultiTeleportNav() {
          const { routePoints, map } = get();
          if (routePoints.length === 0) return;
          const start = map.simulatedMarker ? { ...map.simulatedMarker } : null;
          jump(0, routePoints[0], start, { isMultiTeleportNavigating: true, multiTeleportStartPoint: start });
        },
        goNextPoint() {
          const { routePoints, multiTeleportIndex: i, isMultiTeleportNavigating, map } = get();
          if (!isMultiTeleportNavigating || i >= routePoints.length - 1) return;
          // From the start point (-1) the way on is the first waypoint.
          jump(i + 1, routePoints[i + 1], map.simulatedMarker ?? routePoints[i] ?? get().multiTeleportStartPoint);
        },
        goPrevPoint() {
          const { routePoints, multiTeleportIndex: i, isMultiTeleportNavigating, multiTeleportStartPoint: start, map } = get();
          // At -1 the marker already stands on the start point.
          if (!isMultiTeleportNavigating || i < 0) return;
          const from = map.simulatedMarker ?? routePoints[i];
          if (i > 0) jump(i - 1, routePoints[i - 1], from);
          else if (start) jump(-1, start, from);
        },
        toggleMultipointCollapsed: () => set({ multipointCollapsed: !get().multipointCollapsed }),
        startCooldown(distanceMeters) {
          if (!cooldownEnabled()) return;
          const seconds = cooldownSeconds(distanceMeters);
          if (!(seconds > 0)) return;
          set({ cooldownEndTime: now() + seconds * 1000, cooldownTotalSeconds: seconds });
        },
        skipCooldown: () => set({ cooldownEndTime: null, cooldownTotalSeconds: 0 }),
        update(patch) {
          const { map, ...rest } = patch;
          setKeepingRouteRule(map ? { ...rest, map: { ...get().map, ...map } } : rest);
        },
      };
    }),
  );
}
