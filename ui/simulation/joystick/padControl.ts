import type { SimulationStore } from '../simulationStore';
import type { Ticker } from '../ticker/ticker';
import type { Sector } from './padGeometry';
import { backwardStep, clickTurn, CLICK_STEP_SECONDS, forwardStep, turnFor, type StepRequest } from './steps';

export type PadAction = 'forward' | 'backward' | 'left' | 'right';

const KEY_ACTIONS: Record<string, PadAction> = {
  w: 'forward',
  arrowup: 'forward',
  s: 'backward',
  arrowdown: 'backward',
  a: 'left',
  arrowleft: 'left',
  d: 'right',
  arrowright: 'right',
};

export const ACTION_SECTOR: Record<PadAction, Sector> = { forward: 'up', backward: 'down', left: 'left', right: 'right' };
const SECTOR_ACTION: Record<Sector, PadAction> = { up: 'forward', down: 'backward', left: 'left', right: 'right' };

export const keyAction = (key: string): PadAction | null => KEY_ACTIONS[key.toLowerCase()] ?? null;

const NOT_TEXT_INPUTS = new Set(['button', 'checkbox', 'color', 'file', 'image', 'radio', 'range', 'reset', 'submit']);

/** Keys typed here belong to the field, not to the pad. */
export function isTextEntry(el: Element | null): boolean {
  if (!el) return false;
  if ((el as HTMLElement).isContentEditable) return true;
  const tag = el.tagName.toLowerCase();
  if (tag === 'textarea' || tag === 'select') return true;
  return tag === 'input' && !NOT_TEXT_INPUTS.has(((el as HTMLInputElement).type || 'text').toLowerCase());
}

export interface PadControlDeps {
  sim: SimulationStore;
  /** Frames while they come, a steady timer while they stop: auto-walk goes on in a hidden window. */
  ticker: Ticker;
  /** Monotonic ms, the clock of the ticks. */
  now(): number;
  emit(step: StepRequest): void;
  /** Degrees per frame at 60 frames a second. */
  rotationSensitivity(): number;
  /** The held key that lights a sector changed. */
  onHeldChange?(sector: Sector | null): void;
}

export interface PadControl {
  /** True when the key is the pad's and its default action should be suppressed. */
  keyDown(key: string): boolean;
  keyUp(key: string): void;
  /** Focus left the window: nothing is held any more. */
  releaseAll(): void;
  /** The sector of the most recently pressed key still held. */
  heldSector(): Sector | null;
  click(sector: Sector): void;
  /** The pad goes away: loops stop, `isAutoMoving` stays as it is. */
  dispose(): void;
}

/**
 * The pad's keyboard and auto-walk, one loop for both: every tick each held key
 * acts in press order, then auto-walk takes one step. Each measures its own
 * time from its start, so a key pressed during auto-walk starts from 0.
 */
export function createPadControl(deps: PadControlDeps): PadControl {
  const { sim, ticker } = deps;
  // Lower-case keys in press order; a key pressed again after release goes last.
  const held = new Set<string>();
  let keysSince: number | null = null;
  let walkSince: number | null = sim.getState().isAutoMoving ? deps.now() : null;
  let running = false;
  let disposed = false;

  const turn = (radians: number) => {
    const s = sim.getState();
    s.setJoystickHeading(s.joystickHeading + radians);
  };

  const act = (action: PadAction, dt: number) => {
    const h = sim.getState().joystickHeading;
    if (action === 'forward') deps.emit(forwardStep(h, dt));
    else if (action === 'backward') deps.emit(backwardStep(h, dt));
    else {
      const r = turnFor(deps.rotationSensitivity(), dt);
      turn(action === 'left' ? -r : r);
    }
  };

  // Frame stamps and timer ticks interleave: a stamp may lie a little before the last tick.
  const elapsed = (time: number, since: number) => Math.max(0, time - since) / 1000;

  const tick = (time: number) => {
    if (keysSince !== null) {
      const dt = elapsed(time, keysSince);
      keysSince = Math.max(keysSince, time);
      for (const key of [...held]) act(KEY_ACTIONS[key], dt);
    }
    if (walkSince !== null) {
      const dt = elapsed(time, walkSince);
      walkSince = Math.max(walkSince, time);
      if (dt > 0) deps.emit(forwardStep(sim.getState().joystickHeading, dt));
    }
  };

  const sync = () => {
    const wanted = !disposed && (keysSince !== null || walkSince !== null);
    if (wanted && !running) ticker.start(tick);
    if (!wanted && running) ticker.stop();
    running = wanted;
  };

  const unsubscribe = sim.subscribe(
    (s) => s.isAutoMoving,
    (on) => {
      walkSince = on ? deps.now() : null;
      sync();
    },
  );
  sync();

  const heldSector = () => {
    const last = [...held].at(-1);
    return last ? ACTION_SECTOR[KEY_ACTIONS[last]] : null;
  };
  const changed = () => deps.onHeldChange?.(heldSector());

  return {
    keyDown(key) {
      const k = key.toLowerCase();
      if (!(k in KEY_ACTIONS) || disposed) return false;
      if (held.has(k)) return true;
      held.add(k);
      if (keysSince === null) keysSince = deps.now();
      sync();
      changed();
      return true;
    },
    keyUp(key) {
      if (!held.delete(key.toLowerCase())) return;
      if (held.size === 0) keysSince = null;
      sync();
      changed();
    },
    releaseAll() {
      if (held.size === 0) return;
      held.clear();
      keysSince = null;
      sync();
      changed();
    },
    heldSector,
    click(sector) {
      const action = SECTOR_ACTION[sector];
      const h = sim.getState().joystickHeading;
      if (action === 'forward') deps.emit(forwardStep(h, CLICK_STEP_SECONDS));
      else if (action === 'backward') deps.emit(backwardStep(h, CLICK_STEP_SECONDS));
      else turn((action === 'left' ? -1 : 1) * clickTurn(deps.rotationSensitivity()));
    },
    dispose() {
      disposed = true;
      held.clear();
      keysSince = null;
      walkSince = null;
      unsubscribe();
      sync();
    },
  };
}
