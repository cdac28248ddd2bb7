import { describe, expect, it } from 'vitest';
import { createSimulationStore } from '../simulationStore';
import { fakeTicker } from '../ticker/fakeTicker';
import { createPadControl, isTextEntry } from './padControl';
import { easeHighlight, NO_HIGHLIGHT, padGeometry, sectorAt, targetAt } from './padGeometry';
import { padPreferences } from './preferences';
import { applyStep, forwardStep, type StepRequest } from './steps';

describe('step geometry', () => {
  it.each([
    ['heading 0, 1.4 m/s for 10 s: due north', { lat: 39.9, lng: 116.4 }, forwardStep(0, 10), 1.4, 14 / 111320, 0],
    ['heading π/2 at 60°: 10 m east', { lat: 60, lng: 10 }, forwardStep(Math.PI / 2, 1), 10, 0, 10 / (111320 * 0.5)],
    ['one forward click at 1.4 m/s: 0.07 m', { lat: 0, lng: 0 }, forwardStep(0, 0.05), 1.4, 0.07 / 111320, 0],
    ['backward at heading 0: south', { lat: 0, lng: 0 }, { dx: -0, dy: 1, dt: 1 }, 1, -1 / 111320, 0],
  ])('%s', (_, base, step, speed, dLat, dLng) => {
    const p = applyStep(base, step, speed);
    expect(p.lat - base.lat).toBeCloseTo(dLat, 12);
    expect(p.lng - base.lng).toBeCloseTo(dLng, 12);
  });

  it('the reference cases in figures: 0.0001258° of latitude, 0.0001797° of longitude', () => {
    expect(applyStep({ lat: 0, lng: 0 }, forwardStep(0, 10), 1.4).lat).toBeCloseTo(0.0001258, 7);
    expect(applyStep({ lat: 60, lng: 0 }, forwardStep(Math.PI / 2, 1), 10).lng).toBeCloseTo(0.0001797, 7);
  });
});

describe('pad geometry', () => {
  const g = padGeometry(130);

  it('has the reference measures at 130 px and scales every one with the size', () => {
    expect(g).toMatchObject({ outer: 65, inner: 44.2, centre: 15.6, dotDistance: 54.6, dotRadius: 7, dotReach: 12 });
    const big = padGeometry(180);
    for (const k of ['outer', 'inner', 'centre', 'dotDistance', 'dotRadius', 'dotBorder', 'dotReach'] as const) {
      expect(big[k] / g[k]).toBeCloseTo(180 / 130, 10);
    }
  });

  const D = 30 / Math.SQRT2;
  it.each([
    [0, -30, 'up'],
    [30, 0, 'right'],
    [0, 30, 'down'],
    [-30, 0, 'left'],
    [-D, -D, 'up'], // exactly −3π/4: up's band starts here
    [D, -D, 'right'], // −π/4
    [D, D, 'down'], // π/4
    [-D, D, 'left'], // 3π/4
    [-30, -1e-9, 'left'], // just above −π
    [15.6, 0, 'right'], // on the centre button's edge
    [15.5, 0, null],
    [44.2, 0, 'right'],
    [44.3, 0, null],
  ] as const)('(%d, %d) is in %s', (x, y, sector) => {
    expect(sectorAt(x, y, g)).toBe(sector);
  });

  it('a press finds the dot before the ring under it, then the centre, ring and sectors', () => {
    expect(targetAt(0, -54.6 + 11, 0, g)).toEqual({ kind: 'dot' });
    expect(targetAt(54.6, 0, 0, g)).toEqual({ kind: 'ring' });
    expect(targetAt(54.6, 0, Math.PI / 2, g)).toEqual({ kind: 'dot' });
    expect(targetAt(0, 0, 0, g)).toEqual({ kind: 'centre' });
    expect(targetAt(0, 30, 0, g)).toEqual({ kind: 'sector', sector: 'down' });
    expect(targetAt(0, 70, 0, g)).toBeNull();
  });

  it('the highlight eases 15 % a frame and settles within 0.01', () => {
    let h = NO_HIGHLIGHT;
    const seen: number[] = [];
    for (let frame = 0; frame < 100; frame++) {
      const r = easeHighlight(h, 'up');
      h = r.next;
      seen.push(h.up);
      if (r.settled) break;
    }
    expect(seen[0]).toBeCloseTo(0.15, 10);
    expect(seen[1]).toBeCloseTo(0.2775, 10);
    expect(seen.at(-1)).toBe(1);
    expect(seen.length).toBe(29);
    expect(easeHighlight(h, null).next.up).toBeCloseTo(0.85, 10);
  });

  it('preferences outside the offered ranges are held to them; missing ones take the defaults', () => {
    expect(padPreferences(undefined)).toEqual({ size: 130, rotationSensitivity: 1 });
    expect(padPreferences({ size: 999, rotationSensitivity: 0 })).toEqual({ size: 180, rotationSensitivity: 0.5 });
    expect(padPreferences({ size: Number.NaN, rotationSensitivity: 2.5 })).toEqual({ size: 130, rotationSensitivity: 2.5 });
  });
});

function pad({ sensitivity = 1, auto = false } = {}) {
  const clock = fakeTicker();
  const sim = createSimulationStore({ isDarkTheme: () => false });
  if (auto) sim.getState().setAutoMoving(true);
  const steps: StepRequest[] = [];
  const lit: (string | null)[] = [];
  const control = createPadControl({
    sim,
    ticker: clock.ticker,
    now: clock.now,
    emit: (s) => steps.push(s),
    rotationSensitivity: () => sensitivity,
    onHeldChange: (s) => lit.push(s),
  });
  return { clock, sim, steps, lit, control, heading: () => sim.getState().joystickHeading };
}

describe('keys', () => {
  it('90 frames of "a" turn by π/2, the first measured from the key press, unwrapped past −2π', () => {
    const t = pad();
    t.sim.getState().setJoystickHeading(-1.9 * Math.PI);
    t.control.keyDown('a');
    for (let i = 0; i < 90; i++) t.clock.frame();
    expect(t.heading()).toBeCloseTo(-2.4 * Math.PI, 6);
    t.control.keyUp('a');
    expect(t.clock.running()).toBe(false);
  });

  it.each([
    [30, 1],
    [144, 1],
    [60, 2.5],
  ])('at %d frames a second and %d° per 60 Hz frame, one second of "d" turns 60 × that', (fps, sensitivity) => {
    const t = pad({ sensitivity });
    t.control.keyDown('D');
    for (let i = 0; i < fps; i++) t.clock.frame(1000 / fps);
    expect((t.heading() * 180) / Math.PI).toBeCloseTo(60 * sensitivity, 6);
  });

  it('held keys act in press order each frame, with the heading read fresh; both forward keys step twice', () => {
    const t = pad();
    t.control.keyDown('d');
    t.control.keyDown('w');
    t.control.keyDown('ArrowUp');
    t.clock.frame(20);
    expect(t.steps).toHaveLength(2);
    const h = Math.PI / 180 * 1.2; // 20 ms at 1°/60 Hz frame
    expect(t.steps[0].dx).toBeCloseTo(Math.sin(h), 12);
    expect(t.steps[0].dt).toBeCloseTo(0.02, 12);
    expect(t.lit.at(-1)).toBe('up');
    t.control.keyUp('w');
    t.control.keyUp('arrowup');
    expect(t.control.heldSector()).toBe('right');
    t.control.releaseAll();
    expect(t.lit.at(-1)).toBeNull();
    expect(t.clock.running()).toBe(false);
  });

  it('other keys are not the pad\'s', () => {
    const t = pad();
    expect(t.control.keyDown('q')).toBe(false);
    expect(t.control.keyDown('Escape')).toBe(false);
    expect(t.control.keyDown('s')).toBe(true);
  });

  it.each([
    ['<input>', true],
    ['<input type="search">', true],
    ['<input type="range">', false],
    ['<input type="checkbox">', false],
    ['<textarea></textarea>', true],
    ['<div contenteditable="true"></div>', true],
    ['<button></button>', false],
  ])('%s takes typed keys: %s', (html, text) => {
    const host = document.createElement('div');
    host.innerHTML = html;
    const el = host.firstElementChild as HTMLElement;
    // jsdom does not compute isContentEditable.
    if (el.hasAttribute('contenteditable')) Object.defineProperty(el, 'isContentEditable', { value: true });
    expect(isTextEntry(el)).toBe(text);
  });
});

describe('auto-walk and clicks', () => {
  it('walks every frame from the moment it is switched on, and on timer ticks once frames stop, at the same speed', () => {
    const t = pad();
    t.clock.idle(5000);
    t.sim.getState().setAutoMoving(true);
    t.clock.idle(10);
    for (let i = 0; i < 60; i++) t.clock.frame();
    // A hidden window: no frames, the timer keeps the pace after the stall.
    for (let i = 0; i < 120; i++) t.clock.tick();
    const covered = t.steps.reduce((sum, s) => sum + s.dt, 0);
    expect(covered).toBeCloseTo(10 / 1000 + 3, 6);
    expect(t.steps.every((s) => s.dy === -1 && s.dt > 0)).toBe(true);
    t.sim.getState().setAutoMoving(false);
    expect(t.clock.running()).toBe(false);
  });

  it('a pad created while auto-walk is on walks at once; removing it stops the loop but keeps auto-walk on', () => {
    const t = pad({ auto: true });
    t.clock.frame();
    expect(t.steps).toHaveLength(1);
    t.control.dispose();
    expect(t.clock.running()).toBe(false);
    expect(t.sim.getState().isAutoMoving).toBe(true);
  });

  it('sector clicks step 0.05 s or turn by one frame\'s turn', () => {
    const t = pad({ sensitivity: 2 });
    t.sim.getState().setJoystickHeading(Math.PI / 2);
    t.control.click('up');
    t.control.click('down');
    t.control.click('left');
    expect(t.steps.map((s) => [s.dx, Math.round(s.dy * 1e12) / 1e12, s.dt])).toEqual([
      [1, -0, 0.05],
      [-1, 0, 0.05],
    ]);
    expect(t.heading()).toBeCloseTo(Math.PI / 2 - (2 * Math.PI) / 180, 12);
  });
});
