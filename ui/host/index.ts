import { createBridgeAdapter, hostGlobal, HOST_UNAVAILABLE } from './bridge';
import type { CommandArgs, HostAdapter, HostConfig, Unlisten } from './types';
import { version } from '../../package.json';
import defaultSettings from '../../src/lib/default_settings.json';

export type { CommandArgs, HostAdapter, HostConfig, Unlisten } from './types';
export { createFakeHost, type FakeHost } from './fakeHost';

let current: HostAdapter | null = null;

/** The adapter in use; created over the web view on first use. */
export function getHost(): HostAdapter {
  if (!current) current = createBridgeAdapter();
  return current;
}

/** Tests swap in a fake; `null` goes back to the real bridge. */
export function setHost(adapter: HostAdapter | null): void {
  current = adapter;
}

export function invoke<T = unknown>(cmd: string, args?: CommandArgs): Promise<T> {
  return getHost().invoke<T>(cmd, args);
}

/**
 * Whether a rejected invoke of `cmd` means the host has no such command (or no
 * host is there at all), as opposed to the command refusing the request.
 */
export function isMissingCommand(err: unknown, cmd: string): boolean {
  const message = err instanceof Error ? err.message : String(err);
  return message === `Command ${cmd} not found` || message === HOST_UNAVAILABLE;
}

export function listen<T = unknown>(name: string, handler: (payload: T) => void): Unlisten {
  return getHost().listen<T>(name, handler);
}

// The host's own defaults (its build checks that package.json has its version).
const DEFAULT_CONFIG: HostConfig = {
  version,
  mapboxToken: '',
  ...defaultSettings,
  // Outside the host (tests, the dev server) no street map is configured, so none is fetched.
  openMapStyleUrl: '',
  automation: false,
  settingsFile: '',
  devices: 'simulated',
  gpuRendering: true,
};

/** Settings handed over by the host at load, with defaults for whatever it left out. */
export function hostConfig(): HostConfig {
  return { ...DEFAULT_CONFIG, ...(typeof window !== 'undefined' ? hostGlobal().config : {}) };
}
