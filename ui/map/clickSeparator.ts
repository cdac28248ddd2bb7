import { CLICK_DELAY_MS } from './mapRules';

export interface ClickSeparator<P> {
  /** Cancels a pending click and waits `delay` ms before reporting this one. */
  click(point: P): void;
  /** Cancels a pending click: a double-click is never also a click. */
  doubleClick(): void;
  dispose(): void;
}

/**
 * Both map libraries deliver two clicks before a double-click; only a click
 * with no double-click within the delay counts.
 */
export function createClickSeparator<P>(onClick: (point: P) => void, delay = CLICK_DELAY_MS): ClickSeparator<P> {
  let timer: ReturnType<typeof setTimeout> | null = null;
  const cancel = () => {
    if (timer) clearTimeout(timer);
    timer = null;
  };
  return {
    click(point) {
      cancel();
      timer = setTimeout(() => {
        timer = null;
        onClick(point);
      }, delay);
    },
    doubleClick: cancel,
    dispose: cancel,
  };
}
