/**
 * Drives a movement loop: from the display's animation frames while they
 * come, and from a steady timer while they stop (a hidden, minimised or
 * covered window gets no frames). Both hand over times of one monotonic clock,
 * so a loop that measures its steps from them keeps its speed either way.
 */
export interface Ticker {
  start(onTick: (time: number) => void): void;
  stop(): void;
}

export interface TickerDeps {
  requestFrame(callback: (time: number) => void): number;
  cancelFrame(id: number): void;
  /** The clock of the frame timestamps (performance.now()). */
  now(): number;
  /** Calls `callback` every `intervalMs` until the returned function is called. */
  steadyTimer(intervalMs: number, callback: () => void): () => void;
}

/** Frames missing for this long: the timer steps in (slow software rendering included), so store writes keep their cadence. */
export const FRAME_STALL_MS = 40;
/** The timer's rate matches a 60 Hz display, so devices get the same cadence of positions. */
export const TIMER_INTERVAL_MS = 1000 / 60;

export function createTicker(deps: TickerDeps): Ticker {
  let onTick: ((time: number) => void) | null = null;
  let frame: number | null = null;
  let stopTimer: (() => void) | null = null;
  let lastFrameSeen = 0;

  const onFrame = (time: number) => {
    frame = null;
    if (!onTick) return;
    lastFrameSeen = deps.now();
    const tick = onTick;
    tick(time);
    if (onTick === tick && frame === null) frame = deps.requestFrame(onFrame);
  };

  const onTimer = () => {
    if (!onTick) return;
    const t = deps.now();
    if (t - lastFrameSeen >= FRAME_STALL_MS) onTick(t);
  };

  const ticker: Ticker = {
    start(fn) {
      ticker.stop();
      onTick = fn;
      lastFrameSeen = deps.now();
      frame = deps.requestFrame(onFrame);
      stopTimer = deps.steadyTimer(TIMER_INTERVAL_MS, onTimer);
    },
    stop() {
      onTick = null;
      if (frame !== null) deps.cancelFrame(frame);
      frame = null;
      stopTimer?.();
      stopTimer = null;
    },
  };
  return ticker;
}

/** What the steady timer needs of a Worker (tickWorker.ts). */
export interface TickWorker {
  postMessage(message: { interval: number } | { stop: true }): void;
  addEventListener(type: 'message', listener: () => void): void;
  addEventListener(type: 'error', listener: () => void): void;
}

/**
 * A timer that keeps its rate in a hidden page: a page timer there fires about
 * once a second, a Worker's keeps going. Without a Worker, a page timer.
 */
export function createSteadyTimer(spawn: (() => TickWorker) | null, pageTimer = { setInterval, clearInterval }) {
  let worker: TickWorker | null = null;
  let failed = spawn === null;
  let current: (() => void) | null = null;
  let fallback: ReturnType<typeof setInterval> | null = null;

  const usePage = (intervalMs: number) => {
    fallback = pageTimer.setInterval(() => current?.(), intervalMs);
  };

  return (intervalMs: number, callback: () => void): (() => void) => {
    current = callback;
    if (!failed && !worker) {
      try {
        worker = spawn!();
        worker.addEventListener('message', () => current?.());
        worker.addEventListener('error', () => {
          failed = true;
          worker = null;
          if (current && fallback === null) usePage(intervalMs);
        });
      } catch {
        failed = true;
        worker = null;
      }
    }
    if (worker) worker.postMessage({ interval: intervalMs });
    else usePage(intervalMs);
    return () => {
      current = null;
      worker?.postMessage({ stop: true });
      if (fallback !== null) pageTimer.clearInterval(fallback);
      fallback = null;
    };
  };
}
