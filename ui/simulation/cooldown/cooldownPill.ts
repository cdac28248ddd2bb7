import { createStore, type StoreApi } from 'zustand/vanilla';
import type { SettingsStore } from '../../shell/settings/settingsStore';
import type { SimulationStore } from '../simulationStore';
import { mutePatch, warningDue } from './warnings';

export const PILL_TICK_MS = 200;

export interface CooldownPillState {
  /** Seconds left of the running cooldown; 0 when none runs. */
  remaining: number;
  /** The skip confirmation under the pill. */
  dropdownOpen: boolean;
  /** Its "Don't show again for a week"; unchecked each time it opens. */
  suppress: boolean;
  /** The close button: skips at once unless the skip warning is due. */
  pressSkip(): void;
  setSuppress(checked: boolean): void;
  /** "Skip" in the drop-down. */
  confirmSkip(): void;
  /** "Cancel" or the backdrop. */
  cancelSkip(): void;
  dispose(): void;
}

export type CooldownPill = StoreApi<CooldownPillState>;

/** remaining / total, within 0..1; 0 for a zero total. */
export function fillFraction(remaining: number, totalSeconds: number): number {
  if (!(totalSeconds > 0)) return 0;
  return Math.min(1, Math.max(0, remaining / totalSeconds));
}

export function remainingSeconds(endTime: number | null, now: number): number {
  return endTime == null ? 0 : Math.max(0, (endTime - now) / 1000);
}

/**
 * The pill's clock: it ticks every 200 ms only while a cooldown runs, and ends
 * the cooldown itself when the time is up (nothing else watches the deadline).
 */
export function createCooldownPill({ sim, settings, now = Date.now }: { sim: SimulationStore; settings: SettingsStore; now?: () => number }): CooldownPill {
  let timer: ReturnType<typeof setInterval> | undefined;

  const pill = createStore<CooldownPillState>()((set, get) => ({
    remaining: 0,
    dropdownOpen: false,
    suppress: false,
    pressSkip() {
      if (warningDue(settings.getState().cooldown, 'skip', now())) set({ dropdownOpen: true, suppress: false });
      else sim.getState().skipCooldown();
    },
    setSuppress: (suppress) => set({ suppress }),
    confirmSkip() {
      if (get().suppress) settings.getState().updateCooldown(mutePatch('skip', now()));
      set({ dropdownOpen: false, suppress: false });
      sim.getState().skipCooldown();
    },
    cancelSkip: () => set({ dropdownOpen: false, suppress: false }),
    dispose() {
      clearInterval(timer);
      unwatch();
    },
  }));

  const tick = () => {
    const end = sim.getState().cooldownEndTime;
    const remaining = remainingSeconds(end, now());
    pill.setState({ remaining });
    if (end != null && remaining <= 0) sim.getState().skipCooldown();
  };

  const restart = () => {
    clearInterval(timer);
    timer = undefined;
    tick();
    if (sim.getState().cooldownEndTime != null) timer = setInterval(tick, PILL_TICK_MS);
  };

  const unwatch = sim.subscribe(
    (s) => s.cooldownEndTime,
    () => {
      pill.setState({ dropdownOpen: false, suppress: false });
      restart();
    },
  );
  restart();

  return pill;
}
