/** The console line the start-up bench waits for; the bare baseline page prints the same. */
export const FIRST_PAINT_LINE = 'terravo-first-paint';

/**
 * Prints the wall-clock time (ms since the epoch) of the page's first
 * contentful paint and its time since navigation start, once. Only automation runs call it: the bench reads it
 * from the page console.
 */
export function logFirstPaint(): void {
  if (typeof PerformanceObserver === 'undefined') return;
  const observer = new PerformanceObserver((list) => {
    const entry = list.getEntriesByName('first-contentful-paint')[0];
    if (!entry) return;
    observer.disconnect();
    console.info(`${FIRST_PAINT_LINE} ${(performance.timeOrigin + entry.startTime).toFixed(1)} ${entry.startTime.toFixed(1)}`);
  });
  observer.observe({ type: 'paint', buffered: true });
}
