import { invoke } from '../../host';

/** The label of the one window the UI runs in. */
export const WINDOW_LABEL = 'main';

export type WindowOp = 'show' | 'minimize' | 'maximize' | 'unmaximize' | 'close' | 'start_dragging' | 'is_maximized';

export function windowOp<T = unknown>(op: WindowOp): Promise<T> {
  return invoke<T>(`plugin:window|${op}`, { label: WINDOW_LABEL });
}

/** Maximises or restores; every failure is ignored, the button then simply has no effect. */
export async function toggleMaximize(): Promise<void> {
  try {
    const maximized = await windowOp<boolean>('is_maximized');
    await windowOp(maximized ? 'unmaximize' : 'maximize');
  } catch {
    // no effect
  }
}

/** Fire-and-forget window command whose failure is ignored. */
export function tryWindowOp(op: WindowOp): void {
  windowOp(op).catch(() => {});
}
