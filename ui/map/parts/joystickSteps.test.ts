import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPositionPush } from '../../simulation/positionPush';
import { createSimulationStore } from '../../simulation/simulationStore';
import { forwardStep, JOYSTICK_MOVE_EVENT, type StepRequest } from '../../simulation/joystick/steps';
import { createMapController } from '../mapController';
import { createMapServices } from '../mapServices';
import { FakeMap } from '../testing/fakeMap';

const flush = async () => {
  for (let i = 0; i < 5; i++) await Promise.resolve();
};

async function setup() {
  const sim = createSimulationStore({ isDarkTheme: () => false });
  sim.getState().setSimulatedMarker({ lat: 39.9, lng: 116.4 });
  const sent: { t: number; lat: number; lng: number }[] = [];
  const push = createPositionPush({
    simulation: sim,
    connectedDevices: () => [{ udid: 'u1' }],
    invoke: async (_c, a) => void sent.push({ t: Date.now(), lat: a.latitude as number, lng: a.longitude as number }),
  });
  push.start();
  const win = new EventTarget() as unknown as Window;
  let map!: FakeMap;
  const controller = createMapController({
    container: document.createElement('div'),
    sim,
    push,
    services: createMapServices('pk.x'),
    config: { mapboxToken: 'pk.x', mapboxApiUrl: 'http://fake' },
    createRenderer: async (kind, opts) => (map = new FakeMap(kind, opts)),
    language: { current: () => 'en', onChange: () => () => {} },
    win,
    log: { error: vi.fn(), warn: vi.fn() },
    now: () => Date.now(),
  });
  await flush();
  map.fire('load');
  // Let the start-up push of the position go by.
  vi.advanceTimersByTime(1000);
  sent.length = 0;
  const step = (s: StepRequest) => win.dispatchEvent(new CustomEvent(JOYSTICK_MOVE_EVENT, { detail: s }));
  const marker = () => map.live().find((m) => m.el.className === 'simulated-marker')!.at;
  return { sim, push, sent, map, controller, step, marker, stored: () => sim.getState().map.simulatedMarker! };
}

beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] }));
afterEach(() => vi.useRealTimers());

describe('joystick step integrator', () => {
  it('moves the marker at once and the devices at most every 100 ms across sources, the store not before a 200 ms pause', async () => {
    const t = await setup();
    const notified = vi.fn();
    t.sim.subscribe(notified);
    // Three sources in one frame (keys, auto-walk, a click), for 30 frames.
    for (let frame = 0; frame < 30; frame++) {
      for (const dt of [1 / 60, 1 / 60, 0.05]) t.step(forwardStep(0, dt));
      vi.advanceTimersByTime(1000 / 60);
    }
    expect(t.push.isDragLive()).toBe(true);
    expect(notified).not.toHaveBeenCalled();
    const gaps = t.sent.slice(1).map((s, i) => s.t - t.sent[i].t);
    expect(t.sent.length).toBeGreaterThanOrEqual(4);
    for (const g of gaps) expect(g).toBeGreaterThan(100);
    expect(t.marker().lat).toBeCloseTo(39.9 + (30 * (2 / 60 + 0.05) * 1.4) / 111320, 10);
    expect(t.stored()).toEqual({ lat: 39.9, lng: 116.4 });
  });

  it('releasing: 200 ms later the store holds the live position and the push sends it once', async () => {
    const t = await setup();
    for (let i = 0; i < 7; i++) {
      t.step(forwardStep(Math.PI / 2, 1 / 60));
      vi.advanceTimersByTime(1000 / 60);
    }
    const live = t.marker();
    const direct = t.sent.length;
    expect(t.sent.at(-1)).not.toMatchObject(live); // the last step fell inside the throttle
    vi.advanceTimersByTime(150);
    expect(t.stored()).toEqual({ lat: 39.9, lng: 116.4 });
    vi.advanceTimersByTime(100);
    expect(t.push.isDragLive()).toBe(false);
    expect(t.stored()).toEqual(live);
    expect(t.sent.slice(direct)).toEqual([expect.objectContaining(live)]);
    vi.advanceTimersByTime(1000);
    expect(t.sent.length).toBe(direct + 1);
    // The camera's resting place goes to the store with it.
    expect(t.sim.getState().map.center).toEqual(t.map.center);
  });

  it('the camera keeps its offset from the marker at first and closes in by 0.92 a step, easing at most every 50 ms', async () => {
    const t = await setup();
    t.map.center = { lat: 39.91, lng: 116.4 };
    t.map.moves.length = 0;
    for (let i = 0; i < 60; i++) {
      t.step(forwardStep(0, 1 / 60));
      vi.advanceTimersByTime(1000 / 60);
    }
    const eases = t.map.moves.filter((m) => m.how === 'ease');
    expect(eases.length).toBeGreaterThanOrEqual(15);
    expect(eases.length).toBeLessThanOrEqual(20);
    expect(eases[0]).toMatchObject({ duration: 200, linear: true });
    // First ease: offset 0.01° after one decay; last: 0.01 × 0.92^60 plus the marker.
    expect(eases[0].center!.lat - 39.9).toBeCloseTo(0.01 * 0.92, 5);
    const last = eases.at(-1)!.center!.lat - t.marker().lat;
    expect(last).toBeLessThan(0.01 * 0.92 ** 55);
  });

  it('ignores steps without a position or time; a jump written during movement is walked on from', async () => {
    const t = await setup();
    t.step({ dx: 0, dy: -1, dt: 0 });
    t.step({ dx: 0, dy: -1, dt: -1 });
    expect(t.push.isDragLive()).toBe(false);

    t.step(forwardStep(0, 1));
    t.sim.getState().setSimulatedMarker({ lat: 10, lng: 20 });
    expect(t.marker()).toEqual({ lat: 10, lng: 20 });
    vi.advanceTimersByTime(120);
    t.step(forwardStep(0, 1));
    vi.advanceTimersByTime(300);
    expect(t.stored().lat).toBeCloseTo(10 + 1.4 / 111320, 10);
    expect(t.stored().lng).toBe(20);

    t.sim.getState().setSimulatedMarker(null);
    t.step(forwardStep(0, 1));
    expect(t.push.isDragLive()).toBe(false);
  });
});
