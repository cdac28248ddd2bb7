// The map view outside React, as small parts with one job each. A part gets
// the shared context (store, document, the loaded map, timers and
// notifications that end with the view) and answers the session's hooks:
// map ready, style loaded, store changed, map gone, dispose (see MapPart).
//
// A new mode plugs in by adding its own part to the list below, never by
// growing another one: it draws its markers and lines from the store in
// `mapReady`/`storeChanged`, draws its layers again in `styleLoaded`, drops its
// handles in `mapGone`, and listens to its notifications with `ctx.on`. What
// parts share is passed in explicitly: `camera` for moves of the view's own
// (`ease`/`fly`, never written back) and for camera follow (`follow.start`,
// `track`, `stop`, which also hold the position marker), and `marker` to move
// the position marker ahead of the store (`place`, `turn`, `holdWhile`).
// The joystick, for one, is a part that listens to "joystick-move", moves the
// marker with `marker.place`, follows with `camera.follow`, sends positions
// itself and sets the push's `setDragLive`, which keeps the position push and
// the camera's write-back quiet while it drives.
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { PositionPush } from '../simulation/positionPush';
import type { SimulationStore } from '../simulation/simulationStore';
import type { MapServicesStore } from './mapServices';
import { createCamera } from './parts/camera';
import { createClicks } from './parts/clicks';
import { createJoystickSteps } from './parts/joystickSteps';
import { createMapStyle, type UiLanguage } from './parts/mapStyle';
import { createMultiTeleportGlide } from './parts/multiTeleportGlide';
import { createPositionMarker } from './parts/positionMarker';
import { createRouteFollow } from './parts/routeFollow';
import { createRouteLine } from './parts/routeLine';
import { openMapSession, type MapSession } from './parts/session';
import { createTargetMarker } from './parts/targetMarker';
import type { MapContext, MapPart, MapViewState } from './parts/types';
import { createWayPoints } from './parts/wayPoints';
import type { createRenderer as CreateRenderer } from './renderer';
import type { MapRenderer } from './renderer/types';

export type { MapViewState } from './parts/types';

export interface MapControllerDeps {
  container: HTMLElement;
  sim: SimulationStore;
  /** The app runs the push; the joystick part silences it while it sends positions itself. */
  push: Pick<PositionPush, 'isDragLive' | 'setDragLive' | 'sendDirect'>;
  services: MapServicesStore;
  config: { mapboxToken: string; mapboxApiUrl: string; automation?: boolean };
  createRenderer: typeof CreateRenderer;
  language: UiLanguage;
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

export function createMapController(deps: MapControllerDeps): MapController {
  const { container, sim, push, language } = deps;
  const win = deps.win ?? window;
  const view = createStore<MapViewState>()(() => ({ ready: false, failed: false, cardHost: null, credits: [] }));
  const timers = new Set<ReturnType<typeof setTimeout>>();
  const listeners: [string, (e: Event) => void][] = [];
  let session: MapSession | null = null;

  const ctx: MapContext = {
    sim,
    container,
    doc: container.ownerDocument,
    view,
    map: () => session?.readyMap() ?? null,
    now: deps.now ?? (() => performance.now()),
    later(ms, fn) {
      const t = setTimeout(() => {
        timers.delete(t);
        fn();
      }, ms);
      timers.add(t);
    },
    on(name, fn) {
      const listener = (e: Event) => fn((e as CustomEvent).detail);
      win.addEventListener(name, listener);
      listeners.push([name, listener]);
    },
  };

  const camera = createCamera(ctx, { dragLive: () => push.isDragLive() });
  const marker = createPositionMarker(ctx);
  marker.holdWhile(camera.follow.isOn);
  // Drawing order on every store change.
  const parts: MapPart[] = [
    camera,
    createMapStyle(ctx, language),
    marker,
    createTargetMarker(ctx),
    createMultiTeleportGlide(ctx, marker, camera),
    createWayPoints(ctx),
    createRouteLine(ctx),
    createClicks(ctx, camera),
    createRouteFollow(ctx, marker, camera),
    createJoystickSteps(ctx, marker, camera, push),
  ];
  session = openMapSession({ ...deps, view, parts, log: deps.log ?? console });

  return {
    view,
    renderer: () => session?.renderer() ?? null,
    destroy() {
      for (const [name, fn] of listeners.splice(0)) win.removeEventListener(name, fn);
      for (const t of timers) clearTimeout(t);
      timers.clear();
      session?.destroy();
    },
  };
}
