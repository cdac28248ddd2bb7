import { windowOp } from '../titlebar/windowOps';

/** A hidden web view may run no animation frames at all; this timer stands in for the frame. */
export const SHOW_FALLBACK_MS = 100;

/**
 * Asks the host to show the window once the document is ready, on the next
 * animation frame, with a timer as a back-up. Asks once; a failure is ignored.
 */
export function showWindowAfterFirstFrame(win: Window = window): void {
  let asked = false;
  const show = () => {
    if (asked) return;
    asked = true;
    windowOp('show').catch(() => {});
  };
  const schedule = () => {
    win.requestAnimationFrame(show);
    win.setTimeout(show, SHOW_FALLBACK_MS);
  };
  if (win.document.readyState === 'loading') {
    win.document.addEventListener('DOMContentLoaded', schedule, { once: true });
  } else {
    schedule();
  }
}
