import { describe, expect, it, vi } from 'vitest';
import type { VersionCheckResult } from './appVersion';
import { createUpdateCheck, isUpdateRequired, type UpdateState } from './updateCheck';

const deferred = <T>() => {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((a, b) => ((resolve = a), (reject = b)));
  return { promise, resolve, reject };
};
const tick = () => new Promise((r) => setTimeout(r, 0));

describe('update check', () => {
  it.each<[string, () => Promise<VersionCheckResult>, UpdateState]>([
    ['an update', () => Promise.resolve({ updateAvailable: true, latestVersion: '1.1.0' }), 'available'],
    ['no update, even with a newer latestVersion', () => Promise.resolve({ updateAvailable: false, latestVersion: '2.0.0' }), 'latest'],
    ['an envelope error', () => Promise.reject(Object.assign(new Error('nope'), { name: 'ApiError', code: 1 })), 'error'],
  ])('%s → %s', async (_, check, state) => {
    const log = { error: vi.fn() };
    const store = createUpdateCheck({ check, log });
    store.getState().run();
    expect(store.getState()).toMatchObject({ state: 'checking', data: {} });
    await tick();
    expect(store.getState().state).toBe(state);
    expect(log.error).toHaveBeenCalledTimes(state === 'error' ? 1 : 0);
    if (state === 'error') expect(log.error.mock.calls[0][0]).toBe('[Update] check failed:');
  });

  it('retry clears the old answer; a result arriving after close is dropped', async () => {
    const first = deferred<VersionCheckResult>();
    const check = vi.fn().mockReturnValueOnce(Promise.reject(new Error('down'))).mockReturnValueOnce(first.promise);
    const store = createUpdateCheck({ check, log: { error: () => {} } });
    store.getState().run();
    await tick();
    expect(store.getState().state).toBe('error');
    store.getState().run();
    expect(store.getState().state).toBe('checking');
    store.getState().dispose();
    first.resolve({ updateAvailable: true });
    await tick();
    expect(store.getState().state).toBe('checking');
  });
});

it.each<[UpdateState, VersionCheckResult, boolean]>([
  ['available', { forceUpdate: true, downloadUrl: 'https://dl.test/x' }, true],
  ['available', { forceUpdate: true, downloadUrl: '' }, false],
  ['available', { forceUpdate: true }, false],
  ['available', { forceUpdate: false, downloadUrl: 'https://dl.test/x' }, false],
  ['latest', { forceUpdate: true, downloadUrl: 'https://dl.test/x' }, false],
])('required? %s %j → %s', (state, data, required) => {
  expect(isUpdateRequired(state, data)).toBe(required);
});
