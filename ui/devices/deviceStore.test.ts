import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeHost, type FakeHost } from '../host';
import {
  createDeviceStore,
  DEVICE_EVENT,
  DeviceEventName as E,
  type DeviceData,
  type DeviceRecord,
  type DeviceStore,
} from './deviceStore';

const usb: DeviceRecord = { udid: 'A1', name: 'Ann', productType: 'iPhone15,2', connectionType: 'USB', isPaired: true, developerModeEnabled: true };
const wifi: DeviceRecord = { ...usb, connectionType: 'Network' };
const unpaired: DeviceRecord = { udid: 'B2', productType: 'iPad13,1', connectionType: 'USB', isPaired: false, developerModeEnabled: false };
const devModeOff: DeviceRecord = { udid: 'C3', name: 'Cy', connectionType: 'USB', isPaired: true, developerModeEnabled: false };
const android: DeviceRecord = { udid: 'D4', connectionType: 'ADB', isPaired: false };

let host: FakeHost;
let notify: ReturnType<typeof vi.fn<(name: string) => void>>;
let store: DeviceStore;

const silent = { log: () => {}, warn: () => {} };
const cmds = () => host.calls.map((c) => c.cmd);
const flush = () => vi.advanceTimersByTimeAsync(0);
function fresh(state: Partial<DeviceData> = {}) {
  host = createFakeHost();
  notify = vi.fn<(name: string) => void>();
  store = createDeviceStore({ host, notify, log: silent });
  store.setState(state);
}
const emit = (eventName: string, data?: unknown) => store.getState()._handleEvent({ eventName, data });

beforeEach(() => {
  vi.useFakeTimers();
  fresh();
});
afterEach(() => vi.useRealTimers());

describe('selecting a device', () => {
  it.each([
    ['Android record connects at once', android, [android], 'connecting', ['device_connect_async']],
    ['unpaired record starts pairing', unpaired, [unpaired], 'pairing', ['pairing_request']],
    ['Developer Mode off asks for it', devModeOff, [devModeOff], 'needDeveloperMode', []],
    ['USB and Wi-Fi twins ask for the connection type', usb, [usb, wifi], 'selectConnectionType', []],
    ['a single ready record connects', usb, [usb], 'connecting', ['device_connect_async']],
  ])('%s', async (_name, device, devices, step, sent) => {
    fresh({ devices });
    store.getState().selectDevice(device);
    await flush();
    expect(store.getState()).toMatchObject({ selectedDevice: device, wizardStep: step });
    expect(cmds()).toEqual(sent);
  });

  it('notifies observers once per action', () => {
    fresh({ devices: [usb, wifi] });
    const seen = vi.fn();
    store.subscribe(seen);
    store.getState().selectDevice(usb);
    expect(seen).toHaveBeenCalledTimes(1);
  });

  it('connects with the chosen twin, without asking again', async () => {
    fresh({ devices: [usb, wifi] });
    store.getState().selectDevice(usb);
    store.getState().selectConnectionType(wifi);
    await flush();
    expect(store.getState()).toMatchObject({ selectedDevice: wifi, availableConnections: [], wizardStep: 'connecting' });
    expect(host.calls).toEqual([{ cmd: 'device_connect_async', args: { udid: 'A1', connectionType: 'Network' } }]);
  });

  it('an unpaired twin pairs first, then connects with the selected record', async () => {
    const twinA = { ...unpaired, connectionType: 'USB' };
    const twinB = { ...unpaired, connectionType: 'Network' };
    fresh({ devices: [twinA, twinB] });
    store.getState().selectDevice(twinA);
    expect(store.getState().wizardStep).toBe('pairing');
    emit(E.Paired, { ...twinA, isPaired: true, developerModeEnabled: true });
    host.answer('devmode_check', 1);
    await store.getState().proceedFromPairingSuccess();
    await flush();
    expect(store.getState().wizardStep).toBe('connecting');
    expect(host.calls.at(-1)).toEqual({ cmd: 'device_connect_async', args: { udid: 'B2', connectionType: 'USB' } });
  });

  it('sends an empty connection type when the record has none', async () => {
    fresh();
    store.getState().selectDevice({ udid: 'Z', isPaired: true, developerModeEnabled: true });
    await flush();
    expect(host.calls[0].args).toEqual({ udid: 'Z', connectionType: '' });
  });
});

describe('connection outcome', () => {
  it('a failing invocation ends in the failure result with its text', async () => {
    fresh({ devices: [usb] });
    host.answer('device_connect_async', () => Promise.reject(new Error('Tunnel refused')));
    store.getState().selectDevice(usb);
    await flush();
    expect(store.getState()).toMatchObject({ wizardStep: 'done', wizardResult: 'failed', errorMessage: 'Tunnel refused', isLoading: false });
  });

  it('a silent attempt times out after 12000 ms; a later ConnectFailed overwrites the message', async () => {
    fresh({ devices: [usb] });
    store.getState().selectDevice(usb);
    await vi.advanceTimersByTimeAsync(11999);
    expect(store.getState().wizardStep).toBe('connecting');
    await vi.advanceTimersByTimeAsync(1);
    expect(store.getState()).toMatchObject({ wizardStep: 'done', wizardResult: 'failed', errorMessage: 'wizard.connectTimeout' });
    emit(E.ConnectFailed, { error: 'late' });
    expect(store.getState().errorMessage).toBe('late');
  });

  it('the time-out leaves a finished attempt alone, and only ends the attempt that started it', async () => {
    fresh({ devices: [usb] });
    store.getState().selectDevice(usb);
    emit(E.ConnectSuccess, { udid: 'A1' });
    await vi.advanceTimersByTimeAsync(12000);
    expect(store.getState().wizardResult).toBe('success');

    store.getState().retryConnect();
    await vi.advanceTimersByTimeAsync(8000);
    store.getState().retryConnect();
    await vi.advanceTimersByTimeAsync(4000);
    expect(store.getState().wizardStep).toBe('connecting');
    await vi.advanceTimersByTimeAsync(8000);
    expect(store.getState().errorMessage).toBe('wizard.connectTimeout');
  });
});

describe('events', () => {
  type Case = [name: string, before: Partial<DeviceData>, event: string, data: unknown, after: Partial<DeviceData>, sent?: string[]];
  const cases: Case[] = [
    ['ListUpdated with a non-list empties the list', { devices: [usb], isLoading: true }, E.ListUpdated, null, { devices: [], isLoading: false }],
    ['Attached asks for a list', {}, E.Attached, { udid: 'A1' }, {}, ['device_list_async']],
    ['Detached of the selected device during pairing cancels it',
      { selectedDevice: unpaired, wizardStep: 'pairing' }, E.Detached, { udid: 'B2' },
      { wizardStep: 'selectDevice', isLoading: true }, ['pairing_cancel', 'device_list_async']],
    ['Detached of the selected device in needDeveloperMode keeps the step',
      { selectedDevice: devModeOff, wizardStep: 'needDeveloperMode' }, E.Detached, { udid: 'C3' },
      { wizardStep: 'needDeveloperMode', isLoading: false }, ['device_list_async']],
    ['Detached of another device while connecting asks nothing',
      { selectedDevice: usb, wizardStep: 'connecting' }, E.Detached, { udid: 'X' }, { wizardStep: 'connecting' }, []],
    ['Detached without udid on the device list refreshes it', { wizardStep: 'selectDevice' }, E.Detached, {}, {}, ['device_list_async']],
    ['Detached removes a connected device',
      { connectedDevices: [{ ...usb, isConnected: true }], wizardStep: 'done' }, E.Detached, { udid: 'A1' }, { connectedDevices: [] }, []],
    ['PairingStarted adopts the listed device', { devices: [unpaired] }, E.PairingStarted, { udid: 'B2' },
      { selectedDevice: unpaired, wizardStep: 'pairing', pairingHint: 'waiting', isLoading: true }],
    ['NeedsUnlock keeps an existing selection', { devices: [unpaired], selectedDevice: usb }, E.NeedsUnlock, { udid: 'B2' },
      { selectedDevice: usb, wizardStep: 'pairing', pairingHint: 'needUnlock', isLoading: false }],
    ['WaitingTrust with an unknown udid selects nothing', { devices: [unpaired] }, E.WaitingTrust, { udid: 'Q' },
      { selectedDevice: null, pairingHint: 'trustDialog' }],
    ['Paired replaces the selection and keeps the step', { selectedDevice: unpaired, wizardStep: 'pairing', isLoading: true },
      E.Paired, { udid: 'B2', isPaired: true }, { selectedDevice: { udid: 'B2', isPaired: true }, pairingHint: 'success', wizardStep: 'pairing', isLoading: false }],
    ['PairingFailed with the time-out word', { wizardStep: 'pairing' }, E.PairingFailed, { error: '配对超时' },
      { wizardStep: 'pairing', pairingHint: 'timeout', isLoading: false }],
    ['PairingFailed with the refusal word', { wizardStep: 'pairing' }, E.PairingFailed, { error: '用户不信任此电脑' },
      { wizardStep: 'pairing', pairingHint: 'denied' }],
    ['PairingFailed otherwise ends with its text', { wizardStep: 'pairing' }, E.PairingFailed, { error: 'Lockdown error' },
      { wizardStep: 'done', wizardResult: 'failed', errorMessage: 'Lockdown error' }],
    ['PairingFailed without error falls back to the key', {}, E.PairingFailed, null, { errorMessage: 'wizard.connFailed' }],
    ['ConnectFailed without error falls back to the key', { wizardStep: 'connecting' }, E.ConnectFailed, {},
      { wizardStep: 'done', wizardResult: 'failed', errorMessage: 'wizard.connFailed', isLoading: false }],
    ['ConnectStarted changes nothing', { wizardStep: 'connecting', isLoading: true }, E.ConnectStarted, {}, { wizardStep: 'connecting', isLoading: true }],
    ['Disconnected removes only that udid',
      { connectedDevices: [{ ...usb, isConnected: true }, { ...android, isConnected: true }] }, E.Disconnected, { udid: 'D4' },
      { connectedDevices: [{ ...usb, isConnected: true }] }],
    ['DiskImageChecking while connecting', { wizardStep: 'connecting', diskImageProgress: 0.5 }, E.DiskImageChecking, {},
      { diskImageStatus: 'wizard.step.checkImage', diskImageProgress: null }],
    ['DiskImageDownloading reads the nested progress', { wizardStep: 'connecting' }, E.DiskImageDownloading, { data: { progress: 0.42 } },
      { diskImageStatus: 'wizard.diskImageDownloading', diskImageProgress: 0.42 }],
    ['DiskImageDownloading without progress', { wizardStep: 'connecting', diskImageProgress: 0.3 }, E.DiskImageDownloading, {},
      { diskImageProgress: null }],
    ['DiskImageMounting', { wizardStep: 'connecting' }, E.DiskImageMounting, {}, { diskImageStatus: 'wizard.step.mountService' }],
    ['DiskImageReady', { wizardStep: 'connecting' }, E.DiskImageReady, {}, { diskImageStatus: 'wizard.diskImageReady', diskImageProgress: 1 }],
    ['disk image events outside "connecting" change nothing', { wizardStep: 'done' }, E.DiskImageReady, {},
      { diskImageStatus: null, diskImageProgress: null }],
    ['location and tunnel events are ignored', { wizardStep: 'pairing' }, E.LocationSet, { udid: 'A1' }, { wizardStep: 'pairing' }, []],
    ['unknown events are ignored', { wizardStep: 'pairing' }, 'tunnel:failed', { error: 'tunnel' }, { wizardStep: 'pairing' }, []],
  ];

  it.each(cases)('%s', async (_name, before, event, data, after, sent) => {
    fresh(before);
    emit(event, data);
    await flush();
    expect(store.getState()).toMatchObject(after);
    if (sent) expect(cmds()).toEqual(sent);
  });

  it('ListUpdated overlays the selection and connected entries, keeping unknown fields and unlisted entries', () => {
    const connected = [
      { ...usb, isConnected: true as const, note: 'kept' },
      { ...android, isConnected: true as const },
    ];
    fresh({ selectedDevice: { ...usb, extra: 1 }, connectedDevices: connected });
    emit(E.ListUpdated, [wifi, { ...usb, name: 'Renamed', isMocking: true }]);
    const s = store.getState();
    expect(s.devices).toHaveLength(2);
    // The record of the same connection type wins over its Wi-Fi twin.
    expect(s.selectedDevice).toEqual({ ...usb, extra: 1, name: 'Renamed', isMocking: true });
    expect(s.connectedDevices).toEqual([
      { ...usb, note: 'kept', name: 'Renamed', isMocking: true, isConnected: true },
      { ...android, isConnected: true },
    ]);
  });

  it('ConnectSuccess moves the device to the end without duplicating it, then refreshes', async () => {
    const a = { ...usb, isConnected: true as const };
    const d = { ...android, isConnected: true as const };
    fresh({ selectedDevice: { ...usb, name: 'New' }, connectedDevices: [a, d], wizardStep: 'connecting' });
    emit(E.ConnectSuccess, { udid: 'other' });
    await flush();
    expect(store.getState()).toMatchObject({ wizardStep: 'done', wizardResult: 'success', isLoading: false });
    expect(store.getState().connectedDevices).toEqual([d, { ...usb, name: 'New', isConnected: true }]);
    expect(cmds()).toEqual(['device_list_async']);
  });

  it('ConnectSuccess with nothing selected adds nothing', () => {
    emit(E.ConnectSuccess, { udid: 'A1' });
    expect(store.getState().connectedDevices).toEqual([]);
  });

  it('DevModeFailed only broadcasts the notification', () => {
    const before = store.getState();
    emit(E.DevModeFailed, {});
    expect(notify).toHaveBeenCalledWith('devmode-failed');
    expect(store.getState()).toBe(before);
  });
});

describe('wizard actions', () => {
  it('openWizard clears the wizard, asks for a list and stops the spinner after 5000 ms', async () => {
    fresh({ wizardStep: 'done', wizardResult: 'failed', errorMessage: 'x', selectedDevice: usb, diskImageProgress: 1 });
    store.getState().openWizard();
    expect(store.getState()).toMatchObject({
      wizardOpen: true, wizardStep: 'selectDevice', selectedDevice: null, wizardResult: null,
      errorMessage: null, diskImageProgress: null, isLoading: true,
    });
    expect(cmds()).toEqual(['device_list_async']);
    await vi.advanceTimersByTimeAsync(5000);
    expect(store.getState().isLoading).toBe(false);
  });

  it('the open fall-back leaves the spinner of a step that moved on', async () => {
    store.getState().openWizard();
    store.getState().selectDevice(unpaired);
    await vi.advanceTimersByTimeAsync(5000);
    expect(store.getState()).toMatchObject({ wizardStep: 'pairing', isLoading: true });
  });

  it('refreshDeviceList stops spinning after 5000 ms even when no list arrives, and list failures are silent', async () => {
    host.answer('device_list_async', () => Promise.reject(new Error('gone')));
    store.getState().refreshDeviceList();
    await vi.advanceTimersByTimeAsync(4999);
    expect(store.getState().isLoading).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(store.getState().isLoading).toBe(false);
  });

  it('closeWizard only hides the dialog; events still apply', () => {
    fresh({ wizardOpen: true, wizardStep: 'connecting', selectedDevice: usb });
    store.getState().closeWizard();
    emit(E.ConnectSuccess, {});
    expect(store.getState()).toMatchObject({ wizardOpen: false, wizardStep: 'done', connectedDevices: [{ ...usb, isConnected: true }] });
  });

  it('cancelPairing cancels, clears the selection and refreshes', () => {
    fresh({ wizardStep: 'pairing', pairingHint: 'trustDialog', selectedDevice: unpaired });
    store.getState().cancelPairing();
    expect(store.getState()).toMatchObject({ wizardStep: 'selectDevice', selectedDevice: null, pairingHint: null, isLoading: true });
    expect(cmds()).toEqual(['pairing_cancel', 'device_list_async']);
  });

  it('goBack keeps the selection', () => {
    fresh({ wizardStep: 'done', wizardResult: 'failed', errorMessage: 'x', selectedDevice: usb, isLoading: true });
    store.getState().goBack();
    expect(store.getState()).toMatchObject({ wizardStep: 'selectDevice', selectedDevice: usb, errorMessage: null, wizardResult: null, isLoading: false });
  });

  it.each([
    ['Developer Mode off', 0, 'needDeveloperMode'],
    ['Developer Mode on', 1, 'connecting'],
    ['device cannot be queried', -1, 'connecting'],
  ])('proceedFromPairingSuccess: %s', async (_name, answer, step) => {
    fresh({ selectedDevice: devModeOff, wizardStep: 'pairing', pairingHint: 'success' });
    host.answer('devmode_check', answer);
    await store.getState().proceedFromPairingSuccess();
    expect(store.getState().wizardStep).toBe(step);
    expect(host.calls[0]).toEqual({ cmd: 'devmode_check', args: { udid: 'C3' } });
  });

  it('proceedFromPairingSuccess changes nothing when the check fails', async () => {
    fresh({ selectedDevice: devModeOff, wizardStep: 'pairing', pairingHint: 'success' });
    host.answer('devmode_check', () => Promise.reject(new Error('no')));
    await store.getState().proceedFromPairingSuccess();
    expect(store.getState()).toMatchObject({ wizardStep: 'pairing', pairingHint: 'success' });
  });

  it.each(['proceedFromPairingSuccess', 'confirmDeveloperMode', 'retryConnect'] as const)(
    '%s without a selection resets the wizard',
    async (action) => {
      fresh({ wizardStep: 'done', errorMessage: 'x' });
      await store.getState()[action]();
      expect(store.getState()).toMatchObject({ wizardStep: 'selectDevice', errorMessage: null, isLoading: true });
      expect(cmds()).toEqual(['device_list_async']);
    },
  );

  it('confirmDeveloperMode connects with the fresh record 500 ms later', async () => {
    fresh({ selectedDevice: devModeOff, wizardStep: 'needDeveloperMode' });
    store.getState().confirmDeveloperMode();
    emit(E.ListUpdated, [{ ...devModeOff, developerModeEnabled: true }]);
    await vi.advanceTimersByTimeAsync(500);
    expect(store.getState()).toMatchObject({ wizardStep: 'connecting', selectedDevice: { developerModeEnabled: true } });
    expect(cmds()).toEqual(['device_list_async', 'device_connect_async']);
  });

  it('confirmDeveloperMode with the device gone returns to the list with "wizard.deviceNotFound"', async () => {
    fresh({ selectedDevice: devModeOff, wizardStep: 'needDeveloperMode', devices: [] });
    store.getState().confirmDeveloperMode();
    await vi.advanceTimersByTimeAsync(500);
    expect(store.getState()).toMatchObject({ wizardStep: 'selectDevice', selectedDevice: null, errorMessage: 'wizard.deviceNotFound', isLoading: false });
  });

  it('reselecting after "wizard.deviceNotFound" drops the message', () => {
    fresh({ devices: [unpaired], errorMessage: 'wizard.deviceNotFound' });
    store.getState().selectDevice(unpaired);
    store.getState().cancelPairing();
    expect(store.getState()).toMatchObject({ wizardStep: 'selectDevice', errorMessage: null });
  });

  it('clearPairingRecords lists again only once the records are gone', async () => {
    await store.getState().clearPairingRecords();
    expect(cmds()).toEqual(['pairing_clear_all', 'device_list_async']);
    expect(store.getState().isLoading).toBe(true);

    fresh({ devices: [usb] });
    host.answer('pairing_clear_all', () => Promise.reject(new Error('locked')));
    await store.getState().clearPairingRecords();
    expect(cmds()).toEqual(['pairing_clear_all']);
    expect(store.getState()).toMatchObject({ devices: [usb], isLoading: false });
  });

  it('disconnectDevice removes the entry at once', () => {
    fresh({ connectedDevices: [{ ...usb, isConnected: true }] });
    host.answer('device_disconnect_by_udid', () => Promise.reject(new Error('busy')));
    store.getState().disconnectDevice('A1');
    expect(store.getState().connectedDevices).toEqual([]);
    expect(host.calls).toEqual([{ cmd: 'device_disconnect_by_udid', args: { udid: 'A1' } }]);
  });
});

describe('event subscription', () => {
  it('two quick calls leave exactly one live subscription', async () => {
    const attached = { eventType: 0, eventName: E.Attached, data: {} };
    store.getState()._initEventListeners();
    store.getState()._initEventListeners();
    // Before the first handle is released, its handler must already be inert.
    host.emit(DEVICE_EVENT, attached);
    await flush();
    expect(host.listenerCount(DEVICE_EVENT)).toBe(1);
    host.emit(DEVICE_EVENT, attached);
    expect(cmds()).toEqual(['device_list_async', 'device_list_async']);
  });

  it('a subscription that completes late is released when a newer one exists', async () => {
    const offs: Array<ReturnType<typeof vi.fn>> = [];
    let resolveFirst!: () => void;
    const listen = vi.fn((_name: string, _h: unknown) => {
      const off = vi.fn();
      offs.push(off);
      return offs.length === 1
        ? (new Promise<() => void>((r) => (resolveFirst = () => r(off))) as unknown as () => void)
        : off;
    });
    const s = createDeviceStore({ host: { invoke: host.invoke, listen }, log: silent });
    s.getState()._initEventListeners();
    s.getState()._initEventListeners();
    await flush();
    resolveFirst();
    await flush();
    expect(offs[0]).toHaveBeenCalledTimes(1);
    expect(offs[1]).not.toHaveBeenCalled();
  });
});
