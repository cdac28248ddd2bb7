import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeHost, type FakeHost } from '../host';
import { createPositionPush, type PositionPush } from './positionPush';
import { createSimulationStore, type SimulationStore } from './simulationStore';

let host: FakeHost;
let sim: SimulationStore;
let devices: { udid: string }[];
let push: PositionPush;

const p = (lat: number) => ({ lat, lng: 116 });
const sent = () => host.calls.map((c) => [c.args.udid, c.args.latitude]);
const move = (lat: number) => sim.getState().setSimulatedMarker(p(lat));
const at = (ms: number) => vi.advanceTimersByTimeAsync(ms - (Date.now() - T0));
const T0 = 1_700_000_000_000;

beforeEach(() => {
  vi.useFakeTimers({ now: T0 });
  host = createFakeHost();
  sim = createSimulationStore();
  devices = [{ udid: 'A' }, { udid: 'B' }];
  push = createPositionPush({ simulation: sim, connectedDevices: () => devices, invoke: host.invoke });
  push.start();
});
afterEach(() => {
  push.stop();
  vi.useRealTimers();
});

describe('position push', () => {
  it('sends to every connected device in list order, with the command arguments', () => {
    move(1);
    expect(host.calls).toEqual([
      { cmd: 'location_set_async', args: { udid: 'A', latitude: 1, longitude: 116 } },
      { cmd: 'location_set_async', args: { udid: 'B', latitude: 1, longitude: 116 } },
    ]);
  });

  it('a longitude past ±180 goes out wrapped; a latitude out of range or a non-finite number is not sent', () => {
    devices = [{ udid: 'A' }];
    sim.getState().setSimulatedMarker({ lat: 1, lng: 190 });
    expect(host.calls.map((c) => c.args.longitude)).toEqual([-170]);
    host.calls.length = 0;
    for (const bad of [{ lat: 91, lng: 2 }, { lat: Number.NaN, lng: 2 }, { lat: 2, lng: Number.POSITIVE_INFINITY }]) {
      push.stop();
      push = createPositionPush({ simulation: sim, connectedDevices: () => devices, invoke: host.invoke });
      push.start();
      sim.getState().setSimulatedMarker(bad);
    }
    expect(host.calls).toEqual([]);
  });

  it('the same position twice sends once per device', async () => {
    move(1);
    await at(500);
    move(1);
    sim.getState().setZoom(3); // any other change
    await at(1000);
    expect(sent()).toEqual([['A', 1], ['B', 1]]);
  });

  it('writes at 10, 50 and 100 ms give one trailing push at 120 ms with the 100 ms position', async () => {
    move(1);
    await at(10);
    move(2);
    await at(50);
    move(3);
    await at(100);
    move(4);
    await at(119);
    expect(sent()).toEqual([['A', 1], ['B', 1]]);
    await at(120);
    expect(sent()).toEqual([['A', 1], ['B', 1], ['A', 4], ['B', 4]]);
    await at(1000);
    expect(host.calls).toHaveLength(4);
  });

  it('a change after the interval is sent at once', async () => {
    move(1);
    await at(130);
    move(2);
    expect(sent().at(-1)).toEqual(['B', 2]);
  });

  it('the trailing timer sends nothing when the position came back to the last pushed one', async () => {
    move(1);
    await at(20);
    move(2);
    await at(40);
    move(1);
    await at(500);
    expect(host.calls).toHaveLength(2);
  });

  it('stays silent while a joystick drag is live, also at the trailing edge', async () => {
    move(1);
    await at(20);
    move(2); // arms the trailing timer
    push.setDragLive(true);
    expect(push.isDragLive()).toBe(true);
    await at(200);
    move(3);
    await at(400);
    expect(host.calls).toHaveLength(2);
    push.setDragLive(false);
    move(4);
    expect(sent().at(-1)).toEqual(['B', 4]);
  });

  it('ignores a cleared marker', async () => {
    sim.getState().setSimulatedMarker(null);
    await at(500);
    expect(host.calls).toHaveLength(0);
  });

  it('records the pushed position with no device connected; a later device waits for the next change', async () => {
    devices = [];
    move(1);
    expect(push.lastPushed()).toEqual(p(1));
    expect(host.calls).toHaveLength(0);
    devices = [{ udid: 'late' }];
    await at(500);
    move(1);
    expect(host.calls).toHaveLength(0);
    move(2);
    expect(sent()).toEqual([['late', 2]]);
  });

  it('does not wait for the answers and swallows failures', async () => {
    const unhandled = vi.fn();
    process.on('unhandledRejection', unhandled);
    host.answer('location_set_async', (args: Record<string, unknown>) =>
      args.udid === 'A' ? new Promise(() => {}) : Promise.reject(new Error('Device gone')),
    );
    move(1);
    await at(200);
    move(2);
    await at(400);
    process.off('unhandledRejection', unhandled);
    expect(sent()).toEqual([['A', 1], ['B', 1], ['A', 2], ['B', 2]]);
    expect(unhandled).not.toHaveBeenCalled();
    expect(sim.getState().map.simulatedMarker).toEqual(p(2));
  });

  it('stop cancels a pending trailing push and stops observing', async () => {
    move(1);
    await at(20);
    move(2);
    push.stop();
    await at(500);
    move(3);
    expect(host.calls).toHaveLength(2);
  });
});
