import { useStore } from 'zustand';
import { getHost } from '../host';
import { createDeviceStore, type DeviceState } from './deviceStore';

/** The app-wide device store. Host calls go through the adapter in use at call time, so tests may swap it. */
export const deviceStore = createDeviceStore({
  host: {
    invoke: (cmd, args) => getHost().invoke(cmd, args),
    listen: (name, handler) => getHost().listen(name, handler),
  },
});

export function useDevices<T>(selector: (s: DeviceState) => T): T {
  return useStore(deviceStore, selector);
}
