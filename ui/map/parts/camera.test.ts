import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createStore } from 'zustand/vanilla';
import { createSimulationStore } from '../../simulation/simulationStore';
import { FakeMap } from '../testing/fakeMap';
import { createCamera, MOVE_END_GRACE_MS } from './camera';
import type { MapContext, MapViewState } from './types';

function setup({ dragLive = false } = {}) {
  const sim = createSimulationStore({ isDarkTheme: () => false });
  const map = new FakeMap('mapbox', { container: document.createElement('div'), styleId: 'streets-v12', center: sim.getState().map.center, zoom: 13, config: { mapboxToken: '', mapboxApiUrl: '' } });
  const ctx: MapContext = {
    sim,
    container: document.createElement('div'),
    doc: document,
    view: createStore<MapViewState>()(() => ({ ready: true, failed: false, cardHost: null, credits: [] })),
    map: () => map,
    now: () => Date.now(),
    later: (ms, fn) => void setTimeout(fn, ms),
    on: () => {},
  };
  const camera = createCamera(ctx, { dragLive: () => dragLive });
  camera.mapReady!(map);
  sim.subscribe((s, prev) => camera.storeChanged!(s, prev, map));
  /** The user drags the map to `at`. */
  const pan = (at: { lat: number; lng: number }) => {
    map.center = at;
    map.fire('moveend');
  };
  return { sim, map, camera, pan, centre: () => sim.getState().map.center };
}

beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] }));
afterEach(() => vi.useRealTimers());

describe('moves of the view own versus the user', () => {
  it('a flight whose "moveend" never comes still runs its follow-up, and the next pan is written', () => {
    const t = setup();
    const then = vi.fn();
    t.camera.fly({ center: { lat: 48.85, lng: 2.35 }, duration: 800 }, then);
    vi.advanceTimersByTime(800 + MOVE_END_GRACE_MS - 1);
    expect(then).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(then).toHaveBeenCalledOnce();
    t.pan({ lat: 48.9, lng: 2.4 });
    expect(t.centre()).toEqual({ lat: 48.9, lng: 2.4 });
  });

  it('the move\'s own "moveend" is swallowed once and runs the follow-up once', () => {
    const t = setup();
    const then = vi.fn();
    t.camera.fly({ center: { lat: 48.85, lng: 2.35 }, duration: 800 }, then);
    t.map.fire('moveend');
    vi.advanceTimersByTime(5000);
    expect(then).toHaveBeenCalledOnce();
    expect(t.centre()).toEqual({ lat: 39.9042, lng: 116.4074 });
    t.pan({ lat: 40, lng: 117 });
    expect(t.centre()).toEqual({ lat: 40, lng: 117 });
  });

  it('a store ease during a flight keeps the flight\'s follow-up; a new flight replaces it', () => {
    const t = setup();
    const first = vi.fn();
    const second = vi.fn();
    t.camera.fly({ center: { lat: 1, lng: 1 }, duration: 800 }, first);
    t.sim.getState().setZoom(15);
    t.map.fire('moveend');
    expect(first).toHaveBeenCalledOnce();
    t.camera.fly({ center: { lat: 2, lng: 2 }, duration: 800 }, first);
    t.camera.fly({ center: { lat: 3, lng: 3 }, duration: 800 }, second);
    vi.advanceTimersByTime(1300);
    expect([first.mock.calls.length, second.mock.calls.length]).toEqual([1, 1]);
  });

  it('a store-driven ease that never ends does not swallow the next pan either', () => {
    const t = setup();
    t.sim.getState().setCenter({ lat: 39.95, lng: 116.45 });
    expect(t.map.moves).toHaveLength(1);
    vi.advanceTimersByTime(t.map.moves[0].duration + MOVE_END_GRACE_MS);
    t.pan({ lat: 39.96, lng: 116.46 });
    expect(t.centre()).toEqual({ lat: 39.96, lng: 116.46 });
  });

  it('nothing is written while the joystick drives or the camera follows', () => {
    const live = setup({ dragLive: true });
    live.pan({ lat: 1, lng: 1 });
    expect(live.centre()).toEqual({ lat: 39.9042, lng: 116.4074 });
    const t = setup();
    t.camera.follow.start({ lat: 39.9, lng: 116.4 });
    t.pan({ lat: 1, lng: 1 });
    expect(t.centre()).toEqual({ lat: 39.9042, lng: 116.4074 });
    t.camera.follow.stop();
    t.pan({ lat: 2, lng: 2 });
    expect(t.centre()).toEqual({ lat: 2, lng: 2 });
  });
});
