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
  finished: () => void;
}

/** A panel's run: positions to the map at frame rate and to the store, the heading to the store, the figures to the panel. */
export function createPanelRunner(d: PanelRunnerDeps): RouteRunner {
  let lastDisplay = -Infinity;
  return createRouteRunner({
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
    finished: () => d.finished(),
  });
}
