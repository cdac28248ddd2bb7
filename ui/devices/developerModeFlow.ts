import { createStore, type StoreApi } from 'zustand/vanilla';
import type { HostAdapter } from '../host';
import { DEVICE_EVENT, DeviceEventName as E, type DeviceEvent } from './deviceEvents';
import { DEVMODE_FAILED_NOTIFICATION } from './deviceStore';

export type DevModeSubState = 'revealing' | 'select' | 'waiting' | 'restarting' | 'silentFailed' | 'success';
export type PollMode = 'silent' | 'manual';

export const REVEAL_SETTLE_MS = 800;
export const POLL_INTERVAL_MS = 2000;
export const SILENT_MAX_POLLS = 5;
export const RECHECK_AFTER_RETURN_MS = 2000;
export const CONTINUE_COUNTDOWN = 3;

export interface DevModeFlowState {
  sub: DevModeSubState;
  mode: PollMode;
  attempts: number;
  /** The "Continue (3s)" count while `sub` is "success". */
  countdown: number;
}

export interface DevModeFlowActions {
  /** Enters "revealing" and subscribes to device events; safe to call again after `stop`. */
  start(): void;
  /** Stops every timer and subscription; answers that arrive later change nothing. */
  stop(): void;
  chooseSilent(): void;
  chooseManual(): void;
  /** "Back" of "select" and "Cancel" of "waiting": leaves the step through the store. */
  cancel(): void;
  /** "Back" of "silentFailed". */
  backToSelect(): void;
  /** "Continue" pressed before the count ran out. */
  continueNow(): void;
}

export type DevModeFlow = StoreApi<DevModeFlowState & DevModeFlowActions>;

export interface DevModeFlowDeps {
  host: Pick<HostAdapter, 'invoke' | 'listen'>;
  /** The selected device's udid at the time of asking. */
  udid: () => string | undefined;
  /** The store's `cancelPairing`. */
  cancelPairing: () => void;
  /** The store's `confirmDeveloperMode`. */
  confirmDeveloperMode: () => void;
  /** Subscribes to a UI-wide notification ("devmode-failed"); window events by default. */
  onNotification?: (name: string, handler: () => void) => () => void;
}

const windowNotification = (name: string, handler: () => void) => {
  window.addEventListener(name, handler);
  return () => window.removeEventListener(name, handler);
};

/**
 * The Developer Mode activation of the wizard: reveal the menu, let the user pick
 * silent or manual activation, poll the device until it reports the mode on,
 * follow it through its restart, then count down to the connection.
 * Local to the view that shows it: `stop` when that view goes away.
 */
export function createDeveloperModeFlow({
  host,
  udid,
  cancelPairing,
  confirmDeveloperMode,
  onNotification = windowNotification,
}: DevModeFlowDeps): DevModeFlow {
  // Every stop of the timers starts a new run; an answer from an older run is dropped.
  let run = 0;
  let live = false;
  let poll: ReturnType<typeof setInterval> | undefined;
  let countdown: ReturnType<typeof setInterval> | undefined;
  let timeouts: Array<ReturnType<typeof setTimeout>> = [];
  let recheckPending = false;
  let unsubscribe: Array<() => void> = [];

  const store = createStore<DevModeFlowState & DevModeFlowActions>()((set, get) => {
    const stopTimers = () => {
      run++;
      clearInterval(poll);
      clearInterval(countdown);
      poll = countdown = undefined;
      timeouts.forEach(clearTimeout);
      timeouts = [];
      recheckPending = false;
    };
    const later = (ms: number, fn: () => void) => {
      const mine = run;
      timeouts.push(
        setTimeout(() => {
          if (mine === run) fn();
        }, ms),
      );
    };
    /** Resolves to the check's answer, or null when it failed; undefined when the run moved on meanwhile. */
    const check = async (): Promise<number | null | undefined> => {
      const mine = run;
      let answer: number | null;
      try {
        answer = Number(await host.invoke('devmode_check', { udid: udid() }));
      } catch {
        answer = null;
      }
      return mine === run && live ? answer : undefined;
    };
    const ignoreFailure = (cmd: string, args?: Record<string, unknown>) => host.invoke(cmd, args).catch(() => undefined);

    const succeed = () => {
      stopTimers();
      set({ sub: 'success', countdown: CONTINUE_COUNTDOWN });
      let left = CONTINUE_COUNTDOWN;
      countdown = setInterval(() => {
        left -= 1;
        if (left > 0) return set({ countdown: left });
        get().continueNow();
      }, 1000);
    };
    const restarting = () => {
      stopTimers();
      set({ sub: 'restarting' });
    };

    const startPolling = (mode: PollMode) => {
      stopTimers();
      set({ sub: 'waiting', mode, attempts: 0 });
      poll = setInterval(async () => {
        const attempts = get().attempts + 1;
        set({ attempts });
        const answer = await check();
        if (answer === undefined) return;
        if (answer === 1) succeed();
        else if (answer === null || answer < 0) restarting();
        else if (mode === 'silent' && attempts >= SILENT_MAX_POLLS) {
          stopTimers();
          set({ sub: 'silentFailed' });
        }
      }, POLL_INTERVAL_MS);
    };

    const onDeviceEvent = (event: DeviceEvent) => {
      const { sub } = get();
      if (sub !== 'waiting' && sub !== 'restarting') return;
      const name = event?.eventName;
      const target = (event?.data as { udid?: unknown } | null)?.udid;
      if (name === E.Detached && target !== undefined && target === udid()) return restarting();
      if (sub === 'restarting' && (name === E.Attached || name === E.ListUpdated)) {
        // One re-check per return: the attach and the list it causes arrive together.
        if (recheckPending) return;
        recheckPending = true;
        later(RECHECK_AFTER_RETURN_MS, async () => {
          recheckPending = false;
          const answer = await check();
          if (answer === undefined) return;
          if (answer === 1) succeed();
          else startPolling('manual');
        });
      }
    };

    const onDevModeFailed = () => {
      const { sub, mode } = get();
      if (mode !== 'silent' || (sub !== 'waiting' && sub !== 'restarting')) return;
      stopTimers();
      set({ sub: 'silentFailed' });
    };

    return {
      sub: 'revealing',
      mode: 'manual',
      attempts: 0,
      countdown: CONTINUE_COUNTDOWN,

      start() {
        get().stop();
        live = true;
        set({ sub: 'revealing', mode: 'manual', attempts: 0, countdown: CONTINUE_COUNTDOWN });
        unsubscribe = [host.listen<DeviceEvent>(DEVICE_EVENT, onDeviceEvent), onNotification(DEVMODE_FAILED_NOTIFICATION, onDevModeFailed)];
        const mine = run;
        void ignoreFailure('devmode_reveal', { udid: udid() }).then(() => {
          if (mine === run && live) later(REVEAL_SETTLE_MS, () => set({ sub: 'select' }));
        });
      },
      stop() {
        live = false;
        stopTimers();
        unsubscribe.forEach((off) => off());
        unsubscribe = [];
      },
      chooseSilent() {
        stopTimers();
        // Waiting at once, so the choice cannot be made twice and a failure event already counts as silent.
        set({ sub: 'waiting', mode: 'silent', attempts: 0 });
        const mine = run;
        const id = udid();
        void (async () => {
          await ignoreFailure('devmode_reveal', { udid: id });
          await ignoreFailure('devmode_enable', { udid: id, postRestart: true });
          if (mine === run && live) startPolling('silent');
        })();
      },
      chooseManual() {
        void ignoreFailure('devmode_reveal', { udid: udid() });
        startPolling('manual');
      },
      cancel() {
        get().stop();
        cancelPairing();
      },
      backToSelect() {
        stopTimers();
        set({ sub: 'select' });
      },
      continueNow() {
        if (get().sub !== 'success' || !live) return;
        stopTimers();
        set({ countdown: 0 });
        // Once only: the count and the button both end here.
        live = false;
        confirmDeveloperMode();
      },
    };
  });
  return store;
}

/** The pairing-success check: anything but 0 counts as on; 0 or a failed check as off. */
export async function isDeveloperModeOn(host: Pick<HostAdapter, 'invoke'>, udid: string): Promise<boolean> {
  try {
    return (await host.invoke('devmode_check', { udid })) !== 0;
  } catch {
    return false;
  }
}
