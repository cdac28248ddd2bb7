import { createTicker } from './ticker';

/** Test support: a ticker on a fake clock; the test hands out frames and timer ticks. */
export function fakeTicker() {
  let now = 0;
  let frame: ((t: number) => void) | null = null;
  let timer: (() => void) | null = null;
  const ticker = createTicker({
    requestFrame: (cb) => {
      frame = cb;
      return 1;
    },
    cancelFrame: () => {
      frame = null;
    },
    now: () => now,
    steadyTimer: (_ms, cb) => {
      timer = cb;
      return () => {
        timer = null;
      };
    },
  });
  return {
    ticker,
    now: () => now,
    /** Lets `ms` pass without a frame or a tick. */
    idle(ms: number) {
      now += ms;
    },
    /** One animation frame `ms` after the last. */
    frame(ms = 1000 / 60) {
      now += ms;
      const cb = frame;
      frame = null;
      cb?.(now);
    },
    /** One timer tick `ms` after the last, with no frame. */
    tick(ms = 1000 / 60) {
      now += ms;
      timer?.();
    },
    /** Frames at 60 Hz for `seconds`, or until `until` holds. */
    frames(seconds: number, until: () => boolean = () => false) {
      const end = now + seconds * 1000;
      while (now < end - 1e-6 && !until()) this.frame();
    },
    running: () => frame !== null || timer !== null,
    hasFrame: () => frame !== null,
    hasTimer: () => timer !== null,
  };
}
