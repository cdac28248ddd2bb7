/**
 * The device events the UI acts on, by the name the host sends with each
 * ("eventName"); the host's table maps the library's codes to these names.
 */
export const DeviceEventName = {
  Attached: 'device:attached',
  Detached: 'device:detached',
  Paired: 'device:paired',
  PairingStarted: 'device:pairing_started',
  PairingFailed: 'device:pairing_failed',
  NeedsUnlock: 'device:needs_unlock',
  ListUpdated: 'device:list_updated',
  WaitingTrust: 'device:waiting_trust',
  DevModeFailed: 'device:devmode_failed',
  ConnectStarted: 'connection:started',
  ConnectSuccess: 'connection:success',
  ConnectFailed: 'connection:failed',
  Disconnected: 'connection:disconnected',
  LocationSet: 'location:set',
  LocationReset: 'location:reset',
  DiskImageChecking: 'diskimage:checking',
  DiskImageDownloading: 'diskimage:downloading',
  DiskImageMounting: 'diskimage:mounting',
  DiskImageReady: 'diskimage:ready',
} as const;

export type DeviceEventName = (typeof DeviceEventName)[keyof typeof DeviceEventName];

/** The host event that carries every device event. */
export const DEVICE_EVENT = 'mobile_device:event';

/** The payload of "mobile_device:event". */
export interface DeviceEvent {
  /** The library's code; the UI goes by the name. */
  eventType?: number;
  eventName: string;
  data?: unknown;
}
