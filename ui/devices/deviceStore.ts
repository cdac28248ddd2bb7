import { createStore, type Mutate, type StoreApi } from 'zustand/vanilla';
import { subscribeWithSelector } from 'zustand/middleware';
import type { HostAdapter } from '../host';
import { ADB } from './connectionType';
import { DEVICE_EVENT, DeviceEventName as E, type DeviceEvent } from './deviceEvents';

/** One device as the Device library reports it; fields the UI does not know are carried along. */
export interface DeviceRecord {
  udid: string;
  name?: string;
  productType?: string;
  productVersion?: string;
  /** "USB", "ADB", anything else counts as Wi-Fi. */
  connectionType?: string;
  isPaired?: boolean;
  developerModeEnabled?: boolean;
  platform?: string;
  deviceType?: string;
  isMocking?: boolean;
  isConnected?: boolean;
  [field: string]: unknown;
}

export type ConnectedDevice = DeviceRecord & { isConnected: true };

export type WizardStep = 'selectDevice' | 'selectConnectionType' | 'pairing' | 'needDeveloperMode' | 'connecting' | 'done';
export type PairingHint = 'waiting' | 'needUnlock' | 'trustDialog' | 'success' | 'timeout' | 'denied';

export { DEVICE_EVENT, DeviceEventName, type DeviceEvent } from './deviceEvents';
export const DEVMODE_FAILED_NOTIFICATION = 'devmode-failed';
export const LIST_FALLBACK_MS = 5000;
export const CONNECT_TIMEOUT_MS = 12000;
export const DEVICE_LOOKUP_DELAY_MS = 500;

/** The Device library's words for a pairing time-out and a refused trust. */
const TIMEOUT_WORD = '超时';
const DENIED_WORD = '不信任';

export interface DeviceData {
  devices: DeviceRecord[];
  connectedDevices: ConnectedDevice[];
  wizardOpen: boolean;
  wizardStep: WizardStep;
  selectedDevice: DeviceRecord | null;
  availableConnections: DeviceRecord[];
  pairingHint: PairingHint | null;
  wizardResult: 'success' | 'failed' | null;
  /** A text key ("wizard.…") or the host's raw error text. */
  errorMessage: string | null;
  isLoading: boolean;
  diskImageStatus: string | null;
  /** 0..1, or null when not reported. */
  diskImageProgress: number | null;
}

export interface DeviceActions {
  openWizard(): void;
  /** Only hides the dialog; a running connection attempt goes on. */
  closeWizard(): void;
  resetWizard(): void;
  refreshDeviceList(): void;
  /** Deletes every pairing record on this computer, then lists again; a failure leaves the list as it was. */
  clearPairingRecords(): Promise<void>;
  /** Also drops a message left on the device list ("wizard.deviceNotFound"): the user has reselected. */
  selectDevice(device: DeviceRecord): void;
  selectConnectionType(device: DeviceRecord): void;
  cancelPairing(): void;
  proceedFromPairingSuccess(): Promise<void>;
  confirmDeveloperMode(): void;
  retryConnect(): void;
  goBack(): void;
  /** Drops the entry at once, without waiting for the host. */
  disconnectDevice(udid: string): void;
  _handleEvent(event: DeviceEvent): void;
  /** Safe to call twice: exactly one subscription stays live. */
  _initEventListeners(): void;
}

export type DeviceState = DeviceData & DeviceActions;

export type DeviceStore = Mutate<StoreApi<DeviceState>, [['zustand/subscribeWithSelector', never]]>;

export interface DeviceDeps {
  host: Pick<HostAdapter, 'invoke' | 'listen'>;
  /** UI-wide notifications ("devmode-failed"); a window event by default. */
  notify?: (name: string) => void;
  log?: Pick<Console, 'log' | 'warn'>;
}

export function isAndroidRecord(d: DeviceRecord): boolean {
  return d.platform === 'android' || d.connectionType === ADB || d.deviceType === 'Android Device';
}

const errorText = (err: unknown) => (err instanceof Error ? err.message : String(err));

const asRecord = (v: unknown): Record<string, unknown> | null =>
  typeof v === 'object' && v !== null && !Array.isArray(v) ? (v as Record<string, unknown>) : null;

const udidOf = (data: unknown): string | null => {
  const udid = asRecord(data)?.udid;
  return typeof udid === 'string' && udid !== '' ? udid : null;
};

/**
 * The listed record for `rec`: same udid, preferring the same connection type
 * so that merging never switches a chosen USB record to its Wi-Fi twin.
 */
function listedFor(list: readonly DeviceRecord[], rec: DeviceRecord): DeviceRecord | undefined {
  const same = list.filter((d) => d?.udid === rec.udid);
  return same.find((d) => d.connectionType === rec.connectionType) ?? same[0];
}

const defaultNotify = (name: string) => {
  if (typeof window !== 'undefined') window.dispatchEvent(new CustomEvent(name));
};

const initialData = (): DeviceData => ({
  devices: [],
  connectedDevices: [],
  wizardOpen: false,
  wizardStep: 'selectDevice',
  selectedDevice: null,
  availableConnections: [],
  pairingHint: null,
  wizardResult: null,
  errorMessage: null,
  isLoading: false,
  diskImageStatus: null,
  diskImageProgress: null,
});

export function createDeviceStore({ host, notify = defaultNotify, log = console }: DeviceDeps): DeviceStore {
  let unlisten: (() => void) | null = null;
  let generation = 0;

  return createStore<DeviceState>()(
    subscribeWithSelector((set, get) => {
      /** Fire and forget: failures of these commands are silent by design. */
      const send = (cmd: string, args?: Record<string, unknown>) => {
        host.invoke(cmd, args).catch((err) => log.warn(`[DeviceStore] ${cmd} failed:`, errorText(err)));
      };
      const requestList = () => send('device_list_async');

      // Timers are never cancelled; each re-checks the state when it fires.
      const stopSpinnerLater = () =>
        setTimeout(() => {
          if (get().isLoading) set({ isLoading: false });
        }, LIST_FALLBACK_MS);

      // Each attempt has its own number, so a time-out only ends the attempt that started it.
      let attempt = 0;
      const startConnect = (device: DeviceRecord, base: Partial<DeviceData> = {}) => {
        const mine = ++attempt;
        set({ ...base, wizardStep: 'connecting', pairingHint: null, isLoading: true, diskImageStatus: null, diskImageProgress: null });
        log.log(`[DeviceStore] connecting ${device.udid} (${device.connectionType ?? ''})`);
        host
          .invoke('device_connect_async', { udid: device.udid, connectionType: device.connectionType ?? '' })
          .catch((err) => {
            log.warn('[DeviceStore] device_connect_async failed:', errorText(err));
            set({ wizardStep: 'done', wizardResult: 'failed', errorMessage: errorText(err), isLoading: false });
          });
        setTimeout(() => {
          if (get().wizardStep !== 'connecting' || mine !== attempt) return;
          log.warn(`[DeviceStore] connection to ${device.udid} timed out`);
          set({ wizardStep: 'done', wizardResult: 'failed', errorMessage: 'wizard.connectTimeout', isLoading: false });
        }, CONNECT_TIMEOUT_MS);
      };

      /** The connect rules; `selectDevice` adds the several-connections rule. `base` joins the same notification. */
      const applyConnectRules = (device: DeviceRecord, offerConnectionTypes: boolean, base: Partial<DeviceData>) => {
        if (isAndroidRecord(device)) return startConnect(device, base);
        if (!device.isPaired) {
          set({ ...base, wizardStep: 'pairing', pairingHint: 'waiting', isLoading: true });
          send('pairing_request', { udid: device.udid });
          return;
        }
        if (!device.developerModeEnabled) return set({ ...base, wizardStep: 'needDeveloperMode' });
        if (offerConnectionTypes) {
          const same = get().devices.filter((d) => d.udid === device.udid);
          if (same.length > 1) return set({ ...base, availableConnections: same, wizardStep: 'selectConnectionType' });
        }
        startConnect(device, base);
      };

      const withoutUdid = (udid: string) => get().connectedDevices.filter((d) => d.udid !== udid);

      // The wizard's first step with nothing left from an earlier pass, the device list being asked for.
      const freshWizard = {
        wizardStep: 'selectDevice',
        selectedDevice: null,
        availableConnections: [],
        pairingHint: null,
        wizardResult: null,
        errorMessage: null,
        diskImageStatus: null,
        diskImageProgress: null,
        isLoading: true,
      } satisfies Partial<DeviceState>;

      const resetWizard = () => {
        set(freshWizard);
        requestList();
      };

      /** Pairing events adopt the listed device when nothing is selected. */
      const adoptSelection = (s: DeviceState, data: unknown): Partial<DeviceData> => {
        const udid = udidOf(data);
        if (!udid || s.selectedDevice) return {};
        const listed = s.devices.find((d) => d.udid === udid);
        return listed ? { selectedDevice: listed } : {};
      };

      const handleEvent = (event: DeviceEvent) => {
        const s = get();
        const name = event?.eventName;
        const data = event?.data;
        if (name !== E.LocationSet && name !== E.LocationReset) log.log(`[DeviceStore] event ${name}`);
        switch (name) {
          case E.ListUpdated: {
            const list = (Array.isArray(data) ? data : []) as DeviceRecord[];
            const patch: Partial<DeviceData> = { devices: list, isLoading: false };
            if (s.selectedDevice) {
              const listed = listedFor(list, s.selectedDevice);
              if (listed) patch.selectedDevice = { ...s.selectedDevice, ...listed };
            }
            patch.connectedDevices = s.connectedDevices.map((entry) => {
              const listed = listedFor(list, entry);
              return listed ? { ...entry, ...listed, isConnected: true as const } : entry;
            });
            set(patch);
            return;
          }
          case E.Attached:
            requestList();
            return;
          case E.Detached: {
            const udid = udidOf(data);
            const patch: Partial<DeviceData> = {};
            if (udid && s.selectedDevice?.udid === udid) {
              if (s.wizardStep !== 'needDeveloperMode') {
                if (s.wizardStep === 'pairing') send('pairing_cancel');
                Object.assign(patch, { wizardStep: 'selectDevice', isLoading: true });
              }
              requestList();
            } else if (s.wizardStep === 'selectDevice') {
              requestList();
            }
            if (udid) patch.connectedDevices = s.connectedDevices.filter((d) => d.udid !== udid);
            if (Object.keys(patch).length) set(patch);
            return;
          }
          case E.PairingStarted:
            set({ ...adoptSelection(s, data), wizardStep: 'pairing', pairingHint: 'waiting', isLoading: true });
            return;
          case E.NeedsUnlock:
            set({ ...adoptSelection(s, data), wizardStep: 'pairing', pairingHint: 'needUnlock', isLoading: false });
            return;
          case E.WaitingTrust:
            set({ ...adoptSelection(s, data), wizardStep: 'pairing', pairingHint: 'trustDialog', isLoading: false });
            return;
          case E.Paired:
            set({
              ...(udidOf(data) ? { selectedDevice: data as DeviceRecord } : {}),
              pairingHint: 'success',
              isLoading: false,
            });
            return;
          case E.PairingFailed: {
            const raw = asRecord(data)?.error;
            const error = raw == null ? 'wizard.connFailed' : String(raw);
            if (error.includes(TIMEOUT_WORD)) set({ wizardStep: 'pairing', pairingHint: 'timeout', isLoading: false });
            else if (error.includes(DENIED_WORD)) set({ wizardStep: 'pairing', pairingHint: 'denied', isLoading: false });
            else set({ wizardStep: 'done', wizardResult: 'failed', errorMessage: error, isLoading: false });
            return;
          }
          case E.ConnectSuccess: {
            const patch: Partial<DeviceData> = { wizardStep: 'done', wizardResult: 'success', isLoading: false };
            const sel = s.selectedDevice;
            if (sel) {
              patch.connectedDevices = [
                ...s.connectedDevices.filter((d) => d.udid !== sel.udid),
                { ...sel, isConnected: true },
              ];
            }
            set(patch);
            requestList();
            return;
          }
          case E.ConnectFailed: {
            const raw = asRecord(data)?.error;
            set({
              wizardStep: 'done',
              wizardResult: 'failed',
              errorMessage: raw == null ? 'wizard.connFailed' : String(raw),
              isLoading: false,
            });
            return;
          }
          case E.Disconnected: {
            const udid = udidOf(data);
            if (udid) set({ connectedDevices: s.connectedDevices.filter((d) => d.udid !== udid) });
            return;
          }
          case E.DiskImageChecking:
            if (s.wizardStep === 'connecting') set({ diskImageStatus: 'wizard.step.checkImage', diskImageProgress: null });
            return;
          case E.DiskImageDownloading: {
            if (s.wizardStep !== 'connecting') return;
            const progress = asRecord(asRecord(data)?.data)?.progress;
            set({
              diskImageStatus: 'wizard.diskImageDownloading',
              diskImageProgress: typeof progress === 'number' ? progress : null,
            });
            return;
          }
          case E.DiskImageMounting:
            if (s.wizardStep === 'connecting') set({ diskImageStatus: 'wizard.step.mountService', diskImageProgress: null });
            return;
          case E.DiskImageReady:
            if (s.wizardStep === 'connecting') set({ diskImageStatus: 'wizard.diskImageReady', diskImageProgress: 1 });
            return;
          case E.DevModeFailed:
            notify(DEVMODE_FAILED_NOTIFICATION);
            return;
          default:
            // ConnectStarted, location events and the host's other codes change nothing.
            return;
        }
      };

      return {
        ...initialData(),

        openWizard() {
          set({ ...freshWizard, wizardOpen: true });
          requestList();
          setTimeout(() => {
            const s = get();
            if (s.isLoading && s.wizardStep === 'selectDevice') set({ isLoading: false });
          }, LIST_FALLBACK_MS);
        },
        closeWizard: () => set({ wizardOpen: false }),
        resetWizard,
        refreshDeviceList() {
          set({ isLoading: true });
          requestList();
          stopSpinnerLater();
        },
        async clearPairingRecords() {
          try {
            await host.invoke('pairing_clear_all');
          } catch (err) {
            log.warn('[DeviceStore] pairing_clear_all failed:', errorText(err));
            return;
          }
          get().refreshDeviceList();
        },
        selectDevice: (device) => applyConnectRules(device, true, { selectedDevice: device, errorMessage: null }),
        selectConnectionType: (device) =>
          applyConnectRules(device, false, { selectedDevice: device, availableConnections: [] }),
        cancelPairing() {
          send('pairing_cancel');
          set({ wizardStep: 'selectDevice', selectedDevice: null, pairingHint: null, isLoading: true });
          requestList();
        },
        async proceedFromPairingSuccess() {
          const selected = get().selectedDevice;
          if (!selected) return resetWizard();
          let answer: unknown;
          try {
            answer = await host.invoke('devmode_check', { udid: selected.udid });
          } catch (err) {
            log.warn('[DeviceStore] devmode_check failed:', errorText(err));
            return;
          }
          if (answer === 0) set({ wizardStep: 'needDeveloperMode', pairingHint: null, isLoading: false });
          else startConnect(get().selectedDevice ?? selected);
        },
        confirmDeveloperMode() {
          const selected = get().selectedDevice;
          if (!selected?.udid) return resetWizard();
          set({ isLoading: true });
          requestList();
          setTimeout(() => {
            const fresh = listedFor(get().devices, selected);
            if (!fresh) {
              set({ wizardStep: 'selectDevice', selectedDevice: null, errorMessage: 'wizard.deviceNotFound', isLoading: false });
              return;
            }
            startConnect(fresh, { selectedDevice: fresh });
          }, DEVICE_LOOKUP_DELAY_MS);
        },
        retryConnect() {
          const selected = get().selectedDevice;
          if (!selected) return resetWizard();
          applyConnectRules(selected, false, {});
        },
        goBack: () =>
          set({ wizardStep: 'selectDevice', pairingHint: null, wizardResult: null, errorMessage: null, isLoading: false }),
        disconnectDevice(udid) {
          send('device_disconnect_by_udid', { udid });
          set({ connectedDevices: withoutUdid(udid) });
        },
        _handleEvent: handleEvent,
        _initEventListeners() {
          const gen = ++generation;
          unlisten?.();
          unlisten = null;
          // Accepts a listen that completes later; a stale subscription is released on arrival.
          const pending = Promise.resolve(
            host.listen<DeviceEvent>(DEVICE_EVENT, (payload) => {
              if (gen === generation) handleEvent(payload);
            }),
          );
          pending.then(
            (off) => {
              if (gen === generation) unlisten = off;
              else off();
            },
            (err) => log.warn('[DeviceStore] could not listen to device events:', errorText(err)),
          );
        },
      };
    }),
  );
}
