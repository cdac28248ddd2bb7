import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeHost, type FakeHost } from '../host';
import { createDeveloperModeFlow, type DevModeFlow } from './developerModeFlow';
import { DEVICE_EVENT, DeviceEventName as E } from './deviceEvents';

let host: FakeHost;
let flow: DevModeFlow;
let cancelPairing: ReturnType<typeof vi.fn<() => void>>;
let confirm: ReturnType<typeof vi.fn<() => void>>;
let notify: () => void;
/** Successive answers of "devmode_check"; the last one repeats. */
let checks: Array<number | Error>;

const cmds = () => host.calls.map((c) => c.cmd);
const checkCount = () => cmds().filter((c) => c === 'devmode_check').length;
const sub = () => flow.getState().sub;
const tick = (ms: number) => vi.advanceTimersByTimeAsync(ms);
const event = (eventName: string, data: unknown = { udid: 'U1' }) => host.emit(DEVICE_EVENT, { eventName, data });

beforeEach(() => {
  vi.useFakeTimers();
  host = createFakeHost();
  checks = [0];
  host.answer('devmode_check', () => {
    const next = checks.length > 1 ? checks.shift()! : checks[0];
    if (next instanceof Error) throw next;
    return next;
  });
  cancelPairing = vi.fn<() => void>();
  confirm = vi.fn<() => void>();
  flow = createDeveloperModeFlow({
    host,
    udid: () => 'U1',
    cancelPairing,
    confirmDeveloperMode: confirm,
    onNotification: (_name, handler) => {
      notify = handler;
      return () => (notify = () => {});
    },
  });
});
afterEach(() => {
  flow.getState().stop();
  vi.useRealTimers();
});

async function toSelect() {
  flow.getState().start();
  await tick(799);
  expect(sub()).toBe('revealing');
  await tick(1);
  expect(sub()).toBe('select');
}

describe('Developer Mode activation', () => {
  it('reveals the menu on entry and offers the choice 800 ms later, even when the reveal fails', async () => {
    host.answer('devmode_reveal', () => Promise.reject(new Error('no menu')));
    await toSelect();
    expect(host.calls).toEqual([{ cmd: 'devmode_reveal', args: { udid: 'U1' } }]);
  });

  it('silent: reveal, enable with postRestart, then gives up after 5 polls of "off"', async () => {
    await toSelect();
    flow.getState().chooseSilent();
    expect(flow.getState()).toMatchObject({ sub: 'waiting', mode: 'silent' });
    await tick(0);
    expect(host.calls.slice(1)).toEqual([
      { cmd: 'devmode_reveal', args: { udid: 'U1' } },
      { cmd: 'devmode_enable', args: { udid: 'U1', postRestart: true } },
    ]);
    await tick(2000 * 4);
    expect(sub()).toBe('waiting');
    await tick(2000);
    expect(sub()).toBe('silentFailed');
    await tick(10_000);
    expect(checkCount()).toBe(5);
  });

  it('manual polling goes on past 5 polls and ends on "on" with the 3 s countdown', async () => {
    await toSelect();
    flow.getState().chooseManual();
    expect(flow.getState()).toMatchObject({ sub: 'waiting', mode: 'manual' });
    await tick(2000 * 7);
    expect(sub()).toBe('waiting');
    checks = [1];
    await tick(2000);
    expect(flow.getState()).toMatchObject({ sub: 'success', countdown: 3 });
    await tick(1000);
    expect(flow.getState().countdown).toBe(2);
    await tick(1999);
    expect(confirm).not.toHaveBeenCalled();
    await tick(1);
    expect(confirm).toHaveBeenCalledTimes(1);
    await tick(10_000);
    expect(confirm).toHaveBeenCalledTimes(1);
    expect(checkCount()).toBe(8);
  });

  it.each([
    ['a negative answer', -1],
    ['a failed check', new Error('lockdown lost')],
  ])('%s while polling means the device is restarting; polling stops', async (_name, answer) => {
    await toSelect();
    flow.getState().chooseManual();
    checks = [answer];
    await tick(2000);
    expect(sub()).toBe('restarting');
    await tick(10_000);
    expect(checkCount()).toBe(1);
  });

  it('follows the restart: detach → restarting; back with "on" → success', async () => {
    await toSelect();
    flow.getState().chooseSilent();
    await tick(0);
    event(E.Detached, { udid: 'other' });
    expect(sub()).toBe('waiting');
    event(E.Detached);
    expect(sub()).toBe('restarting');
    await tick(10_000);
    expect(checkCount()).toBe(0);

    checks = [1];
    // The attach and the list it brings: one re-check, 2000 ms later.
    event(E.Attached);
    event(E.ListUpdated, []);
    await tick(1999);
    expect(checkCount()).toBe(0);
    await tick(1);
    expect(checkCount()).toBe(1);
    expect(sub()).toBe('success');
  });

  it('back with "off" → waiting with manual polling', async () => {
    await toSelect();
    flow.getState().chooseSilent();
    await tick(0);
    event(E.Detached);
    event(E.ListUpdated, []);
    await tick(2000);
    expect(flow.getState()).toMatchObject({ sub: 'waiting', mode: 'manual', attempts: 0 });
    await tick(2000 * 6);
    expect(sub()).toBe('waiting');
  });

  it('device events outside "waiting" and "restarting" change nothing', async () => {
    await toSelect();
    event(E.Detached);
    expect(sub()).toBe('select');
  });

  it('"devmode-failed" ends silent activation and is ignored in manual mode', async () => {
    await toSelect();
    flow.getState().chooseManual();
    notify();
    expect(sub()).toBe('waiting');
    flow.getState().backToSelect();
    flow.getState().chooseSilent();
    notify();
    expect(sub()).toBe('silentFailed');
    await tick(10_000);
    // The enable that was under way when the failure came does not start polling.
    expect(checkCount()).toBe(0);
    flow.getState().backToSelect();
    expect(sub()).toBe('select');
  });

  it('"Continue" connects at once, only once', async () => {
    await toSelect();
    flow.getState().chooseManual();
    checks = [1];
    await tick(2000);
    flow.getState().continueNow();
    flow.getState().continueNow();
    await tick(5000);
    expect(confirm).toHaveBeenCalledTimes(1);
  });

  it('cancel stops everything and leaves through cancelPairing', async () => {
    await toSelect();
    flow.getState().chooseManual();
    flow.getState().cancel();
    expect(cancelPairing).toHaveBeenCalledTimes(1);
    await tick(10_000);
    expect(checkCount()).toBe(0);
    expect(host.listenerCount(DEVICE_EVENT)).toBe(0);
  });

  it.each([
    ['revealing', async () => flow.getState().start()],
    ['polling', async () => { await toSelect(); flow.getState().chooseManual(); }],
    ['the re-check', async () => { await toSelect(); flow.getState().chooseManual(); event(E.Detached); event(E.Attached); }],
    ['the countdown', async () => { await toSelect(); flow.getState().chooseManual(); checks = [1]; await tick(2000); }],
  ])('after stop nothing fires (%s)', async (_name, arrange) => {
    await arrange();
    const before = { state: flow.getState().sub, calls: host.calls.length };
    flow.getState().stop();
    await tick(20_000);
    expect(sub()).toBe(before.state);
    expect(host.calls.length).toBe(before.calls);
    expect(confirm).not.toHaveBeenCalled();
    expect(host.listenerCount(DEVICE_EVENT)).toBe(0);
  });

  it('a check answered after stop changes nothing', async () => {
    let answer!: (v: number) => void;
    host.answer('devmode_check', () => new Promise<number>((r) => (answer = r)));
    await toSelect();
    flow.getState().chooseManual();
    await tick(2000);
    flow.getState().stop();
    answer(1);
    await tick(0);
    expect(sub()).toBe('waiting');
  });
});
