import { createSteadyTimer, createTicker, type Ticker, type TickWorker } from './ticker';

const spawnTickWorker = () => new Worker(new URL('./tickWorker.ts', import.meta.url), { type: 'module' }) as unknown as TickWorker;

/** Animation frames of this window, and a Worker's timer while they stop. */
export function createBrowserTicker(): Ticker {
  return createTicker({
    requestFrame: (cb) => requestAnimationFrame(cb),
    cancelFrame: (id) => cancelAnimationFrame(id),
    now: () => performance.now(),
    steadyTimer: createSteadyTimer(typeof Worker === 'undefined' ? null : spawnTickWorker),
  });
}
