import { createStore, type StoreApi } from 'zustand/vanilla';
import type { SettingsStore } from '../../shell/settings/settingsStore';
import type { SimulationStore } from '../simulationStore';
import { mutePatch, warningDue } from './warnings';

/** The two warnings that can stand before a jump. */
export type GateDialog = 'continue' | 'game';

export interface WarningGateState {
  /** The dialog on screen, if any. */
  dialog: GateDialog | null;
  /** "Don't show again for a week"; unchecked whenever a dialog opens. */
  suppress: boolean;
  /**
   * Runs `action` once the warnings in `steps` are passed, in that order.
   * "continue" applies only while a cooldown runs and ends it before going on;
   * "game" applies whenever that warning is due. A due warning opens its
   * dialog and waits for `confirm`; `cancel` drops the action.
   */
  run(steps: readonly GateDialog[], action: () => void): void;
  confirm(): void;
  cancel(): void;
  setSuppress(checked: boolean): void;
  /** Stops watching the cooldown. */
  dispose(): void;
}

export type WarningGate = StoreApi<WarningGateState>;

export interface WarningGateDeps {
  sim: SimulationStore;
  settings: SettingsStore;
  now?: () => number;
}

export function createWarningGate({ sim, settings, now = Date.now }: WarningGateDeps): WarningGate {
  // What the open dialog holds back: the remaining steps and the action.
  let pending: { steps: readonly GateDialog[]; action: () => void } | null = null;

  const gate = createStore<WarningGateState>()((set, get) => {
    const advance = (steps: readonly GateDialog[], action: () => void) => {
      for (let i = 0; i < steps.length; i++) {
        const step = steps[i];
        const prefs = settings.getState().cooldown;
        if (step === 'continue') {
          if (sim.getState().cooldownEndTime == null) continue;
          if (!warningDue(prefs, 'continue', now())) {
            sim.getState().skipCooldown();
            continue;
          }
        } else if (!warningDue(prefs, 'game', now())) {
          continue;
        }
        pending = { steps: steps.slice(i + 1), action };
        set({ dialog: step, suppress: false });
        return;
      }
      action();
    };

    return {
      dialog: null,
      suppress: false,
      run(steps, action) {
        pending = null;
        advance(steps, action);
      },
      confirm() {
        const { dialog, suppress } = get();
        const held = pending;
        if (!dialog || !held) return;
        pending = null;
        if (suppress) settings.getState().updateCooldown(mutePatch(dialog, now()));
        set({ dialog: null, suppress: false });
        if (dialog === 'continue') sim.getState().skipCooldown();
        advance(held.steps, held.action);
      },
      cancel() {
        pending = null;
        set({ dialog: null, suppress: false });
      },
      setSuppress: (suppress) => set({ suppress }),
      dispose: () => unwatch(),
    };
  });

  // The continue warning is about a running cooldown; once it has ended there is nothing to warn about.
  const unwatch = sim.subscribe(
    (s) => s.cooldownEndTime,
    (end) => {
      if (end == null && gate.getState().dialog === 'continue') gate.getState().cancel();
    },
  );

  return gate;
}
