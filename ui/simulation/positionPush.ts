import { devicePoint } from './geo';
import type { SimulationStore } from './simulationStore';
import { samePosition, type LatLng } from './types';

export const PUSH_INTERVAL_MS = 120;

export type Invoke = (cmd: string, args: Record<string, unknown>) => Promise<unknown>;

/**
 * One "location_set_async" per connected device, in list order, without
 * waiting. Device failures never reach the user: the UI's position is authoritative.
 * A longitude past ±180 goes out wrapped; a point no device accepts is not sent.
 */
export function sendToDevices(invoke: Invoke, devices: readonly { udid: string }[], p: LatLng): void {
  const point = devicePoint(p);
  if (!point) return;
  for (const { udid } of devices) {
    let request: Promise<unknown>;
    try {
      request = invoke('location_set_async', { udid, latitude: point.lat, longitude: point.lng });
    } catch {
      continue;
    }
    request.catch(() => {});
  }
}

export interface PositionPushDeps {
  simulation: SimulationStore;
  /** The connected devices at the moment of sending. */
  connectedDevices: () => readonly { udid: string }[];
  invoke: Invoke;
}

export interface PositionPush {
  /** Starts observing the simulation store; a second call does nothing. */
  start(): void;
  /** Stops observing and cancels a pending trailing send. */
  stop(): void;
  /** The joystick sets this while a drag is live: it pushes by itself then. */
  setDragLive(live: boolean): void;
  isDragLive(): boolean;
  /** Sends `p` to every connected device at once, outside the throttle and unrecorded (the joystick's own pushes). */
  sendDirect(p: LatLng): void;
  /** Recorded even when no device is connected. */
  lastPushed(): LatLng;
}

/**
 * Sends the simulated position to the devices at most once per 120 ms, with a
 * trailing send of the latest position and never the same position twice in a row.
 */
export function createPositionPush({ simulation, connectedDevices, invoke }: PositionPushDeps): PositionPush {
  let last: LatLng = { lat: 0, lng: 0 };
  let lastTime = 0;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let dragLive = false;
  let unsubscribe: (() => void) | null = null;

  const push = (p: LatLng, now: number) => {
    last = p;
    lastTime = now;
    sendToDevices(invoke, connectedDevices(), p);
  };

  const onTrailing = () => {
    timer = null;
    if (dragLive) return;
    const p = simulation.getState().map.simulatedMarker;
    if (p && !samePosition(p, last)) push(p, Date.now());
  };

  const onChange = () => {
    const p = simulation.getState().map.simulatedMarker;
    if (dragLive || !p || samePosition(p, last)) return;
    const now = Date.now();
    const elapsed = now - lastTime;
    if (elapsed >= PUSH_INTERVAL_MS) push(p, now);
    else if (!timer) timer = setTimeout(onTrailing, PUSH_INTERVAL_MS - elapsed);
  };

  return {
    start() {
      if (!unsubscribe) unsubscribe = simulation.subscribe(onChange);
    },
    stop() {
      unsubscribe?.();
      unsubscribe = null;
      if (timer) clearTimeout(timer);
      timer = null;
    },
    setDragLive(live) {
      dragLive = live;
    },
    isDragLive: () => dragLive,
    sendDirect: (p) => sendToDevices(invoke, connectedDevices(), p),
    lastPushed: () => last,
  };
}
