import { windowOp } from '../titlebar/windowOps';

/**
 * Asks the host, once per run, to show the window. Called right after the
 * first render, which is committed synchronously: the window's first frame
 * has the content. No animation frame is awaited, since a hidden web view may
 * run none. A failure is ignored.
 */
export function showWindow(): void {
  windowOp('show').catch(() => {});
}

/**
 * Runs `fn` once, as soon as the page's first contentful paint is on record,
 * or after `fallbackMs` where paint timing is missing or no paint comes.
 */
export function afterFirstPaint(fn: () => void, fallbackMs = 300): void {
  let done = false;
  const run = () => {
    if (done) return;
    done = true;
    observer?.disconnect();
    fn();
  };
  let observer: PerformanceObserver | null = null;
  if (typeof PerformanceObserver !== 'undefined') {
    observer = new PerformanceObserver((list) => {
      // A task of its own, so the frame that was just painted is not held up.
      if (list.getEntriesByName('first-contentful-paint').length) setTimeout(run, 0);
    });
    try {
      observer.observe({ type: 'paint', buffered: true });
    } catch {
      observer = null;
    }
  }
  setTimeout(run, fallbackMs);
}
