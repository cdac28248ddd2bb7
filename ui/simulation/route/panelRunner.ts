import type { ActiveRuns } from '../runStop';
import type { SimulationStore } from '../simulationStore';
import type { Ticker } from '../ticker/ticker';
import type { LatLng } from '../types';
import { createRouteRunner, type RouteRunner, type RunDisplay } from './routeRunner';

/** Ten renders a second are plenty for a percentage; a new lap shows at once. */
export const DISPLAY_INTERVAL_MS = 100;

export interface PanelRunnerDeps {
  sim: SimulationStore;
  ticker: Ticker;
  now: () => number;
  random: () => number;
  initialSpeed: number;
  speed: () => number;
  /** "route-move" with every position. */
  notify: (name: string, detail?: LatLng) => void;
  show: (d: RunDisplay) => void;
  shownLap: () => number;
  along?: (fraction: number, forward: boolean) => void;
  /** The panel's own end; the runner then clears the store's running flag and ends the camera follow. */
  finished: () => void;
}

/** What a run panel (route, multi-route) is given. */
export interface RunPanelDeps {
  sim: SimulationStore;
  storage?: Pick<Storage, 'getItem' | 'setItem'> | null;
  ticker: Ticker;
  /** Monotonic ms, the clock of the ticker. */
  now?: () => number;
  random?: () => number;
  /** Resolves true on "Confirm". */
  confirm: (message: string) => Promise<boolean>;
  stopMessage: () => string;
  /** Window notifications: "route-move", "center-on-marker", "camera-follow-stop". */
  notify: (name: string, detail?: LatLng) => void;
  exportGpx: (points: LatLng[]) => void;
  activeRuns?: ActiveRuns | null;
  /** Calls the listener whenever the last connected device goes; returns the unsubscribe. */
  devicesGone?: ((listener: () => void) => () => void) | null;
}

/** The bookmark store as a run panel's point toggles use it. */
export interface PointBookmarks {
  /** The single-point toggle of the teleport card: answers the id held afterwards. */
  togglePoint(heldId: string | null, point: LatLng, name: string): string | null;
  /** Whether a held bookmark still exists (the bookmark panel may delete it). */
  has(id: string): boolean;
}

/** A panel's run: positions to the map at frame rate and to the store, the heading to the store, the figures to the panel. */
export function createPanelRunner(d: PanelRunnerDeps): RouteRunner {
  let lastDisplay = -Infinity;
  const runner = createRouteRunner({
    ticker: d.ticker,
    initialSpeed: d.initialSpeed,
    now: d.now,
    random: d.random,
    speed: d.speed,
    move: (p) => d.notify('route-move', p),
    write: (p) => d.sim.getState().setSimulatedMarker(p),
    heading: (h) => d.sim.getState().setJoystickHeading(h),
    along: d.along,
    display(shown) {
      const t = d.now();
      if (d.shownLap() !== shown.lap || t - lastDisplay >= DISPLAY_INTERVAL_MS) {
        lastDisplay = t;
        d.show(shown);
      }
    },
    finished() {
      d.finished();
      d.sim.getState().update({ isRouteSimulating: false });
      d.notify('camera-follow-stop');
    },
  });
  return {
    ...runner,
    pause() {
      runner.pause();
      // The devices stand where the map marker stopped, not up to 120 ms behind it.
      const at = runner.lastPosition();
      if (at) d.sim.getState().setSimulatedMarker(at);
    },
  };
}
