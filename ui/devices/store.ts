import { useStore } from 'zustand';
import { getHost, type HostAdapter } from '../host';
import { createDeviceStore, type DeviceState } from './deviceStore';

/** Host calls go through the adapter in use at call time, so tests may swap it. */
export const deviceHost: Pick<HostAdapter, 'invoke' | 'listen'> = {
  invoke: (cmd, args) => getHost().invoke(cmd, args),
  listen: (name, handler) => getHost().listen(name, handler),
};

/** The app-wide device store. */
export const deviceStore = createDeviceStore({ host: deviceHost });

export function useDevices<T>(selector: (s: DeviceState) => T): T {
  return useStore(deviceStore, selector);
}

/** Calls back each time the last connected device goes: runs stop sending then. */
export function onLastDeviceGone(listener: () => void): () => void {
  return deviceStore.subscribe((now, before) => {
    if (before.connectedDevices.length > 0 && now.connectedDevices.length === 0) listener();
  });
}
