import type { Page } from 'playwright-core';
import { describe, expect, it, vi } from 'vitest';
import { settled, storeState, useBrowser } from './browser';
import {
  deviceCommands,
  deviceEvent,
  type DeviceEventName,
  deviceState,
  DEVMODE_OFF,
  E,
  IPAD,
  IPHONE_USB,
  IPHONE_WIFI,
  openWizard,
  PIXEL,
  setDeviceState,
  text,
  useTimedContext,
} from './devices';
import type { FakeHost } from './fakeHost';

// Every test drives the real UI over the page-level fake host, replaying the
// device events the host would send, on a clock that moves only when told.
// Long walks through the steps, on a shared machine.
vi.setConfig({ testTimeout: 90_000 });

const browser = useBrowser();
const mainScreen = useTimedContext(browser);
const app = (answers: Record<string, { value: unknown }> = {}) => mainScreen({ answers });

const step = (page: Page) => page.getByTestId('wizard-step').getAttribute('data-step');
const sub = (page: Page) => page.getByTestId('wizard-devmode').getAttribute('data-sub');
const count = async (host: FakeHost, cmd: string) => (await host.calls(cmd)).length;
const lastCall = async (host: FakeHost, cmd: string) => (await host.calls(cmd)).at(-1)?.args;

describe('device list', () => {
  it('opens as one modal below the title bar, scans, groups records by device and closes on the scrim', async () => {
    const { page, host } = await app();
    await page.getByTestId('device-panel').click();
    await page.getByTestId('device-panel-connect').click();
    await host.waitForCall('device_list_async');
    expect(await storeState(page, 'modalCounter', 'count')).toBe(1);
    await settled(page, 'connection-wizard');
    const layer = (await page.getByTestId('wizard-layer').boundingBox())!;
    const dialog = (await page.getByTestId('connection-wizard').boundingBox())!;
    expect([layer.y, dialog.width, dialog.height]).toEqual([42, 680, 440]);
    expect(await page.getByTestId('wizard-scanning').isVisible()).toBe(true);
    expect(await page.getByTestId('wizard-refresh').isDisabled()).toBe(true);
    expect(await page.getByTestId('wizard-device-count').count()).toBe(0);

    await setDeviceState(page, { connectedDevices: [{ ...PIXEL, isConnected: true }] });
    await deviceEvent(host, E.ListUpdated, [IPHONE_WIFI, IPAD, IPHONE_USB, PIXEL]);
    expect(await text(page, 'wizard-device-count')).toBe('3 devices');
    expect(await text(page, 'wizard-connected')).toBe('Connected Devices 1 A Pixel 8 Android 14');
    const available = page.getByTestId('wizard-available');
    expect(await available.locator('.wz-row').evaluateAll((rows) => rows.map((r) => r.getAttribute('data-testid')))).toEqual([
      'device-row-A1',
      'device-row-B2',
    ]);
    // One row for the twin, USB first; the unpaired iPad shows its model, and amber chips.
    const iphone = page.getByTestId('device-row-A1');
    expect(await iphone.locator('[data-conn]').evaluateAll((e) => e.map((x) => x.getAttribute('data-conn')))).toEqual(['USB', 'WiFi']);
    expect(await text(page, 'device-row-A1')).toBe('Ann’s iPhone iOS 17.4 Paired Developer Mode');
    expect(await text(page, 'device-row-B2')).toBe('iPad13,4 iOS 16.6 Not Paired Developer Mode');
    expect(await page.getByTestId('device-row-B2').locator('.wz-chip--warn').count()).toBe(2);
    expect(await iphone.locator('.wz-chip--ok').count()).toBe(2);

    // Connected rows are not clickable; their unplug button disconnects.
    await page.getByTestId('device-row-D4').hover();
    await page.getByTestId('device-disconnect-D4').click();
    expect(await lastCall(host, 'device_disconnect_by_udid')).toEqual({ udid: 'D4' });
    expect(await page.getByTestId('wizard-connected').count()).toBe(0);

    await page.mouse.click(80, 600);
    expect(await deviceState(page, 'wizardOpen')).toBe(false);
    expect(await storeState(page, 'modalCounter', 'count')).toBe(0);
    await expect.poll(() => page.getByTestId('wizard-layer').count()).toBe(0);
  });

  it('stops scanning after 5000 ms without an answer; refresh and clearing the pairing records ask again', async () => {
    const { page, host } = await app({ pairing_clear_all: { value: 2 } });
    await page.getByTestId('device-panel').click();
    await page.getByTestId('device-panel-connect').click();
    await page.clock.runFor(4999);
    expect(await page.getByTestId('wizard-scanning').count()).toBe(1);
    await page.clock.runFor(1);
    expect(await text(page, 'wizard-no-device')).toBe('No device detected Connect device via USB and tap refresh Refresh Device List');
    expect(await text(page, 'wizard-device-count')).toBe('0 devices');

    await page.getByTestId('wizard-refresh-list').click();
    expect(await count(host, 'device_list_async')).toBe(2);
    await page.clock.runFor(5000);
    await page.getByTestId('wizard-clear-pairing').click();
    await host.waitForCall('device_list_async', 3);
    expect((await deviceCommands(host)).slice(-2)).toEqual(['pairing_clear_all', 'device_list_async']);
  });

  it('shows why the user was sent back after Developer Mode ("wizard.deviceNotFound") until a device is chosen', async () => {
    const { page, host } = await app();
    await openWizard(page, host, [DEVMODE_OFF]);
    await page.getByTestId('device-row-C3').click();
    expect(await step(page)).toBe('needDeveloperMode');
    await host.answer('devmode_check', 1);
    await page.clock.runFor(800);
    await page.getByTestId('devmode-manual').click();
    await page.clock.runFor(2000);
    await page.getByTestId('devmode-continue').click();
    // The device restarted and is not back in the list.
    await deviceEvent(host, E.ListUpdated, [IPAD]);
    await page.clock.runFor(500);
    expect(await step(page)).toBe('selectDevice');
    expect(await text(page, 'wizard-list-notice')).toBe('Device not found, please reselect');
    await page.getByTestId('device-row-B2').click();
    await page.getByTestId('pairing-cancel').click();
    expect(await page.getByTestId('wizard-list-notice').count()).toBe(0);
  });
});

describe('connection type', () => {
  it('asks for USB or Wi-Fi for a twin and connects with the chosen record; back returns to the list', async () => {
    const { page, host } = await app();
    await openWizard(page, host, [IPHONE_USB, IPHONE_WIFI]);
    await page.getByTestId('device-row-A1').click();
    expect(await step(page)).toBe('selectConnectionType');
    expect(await text(page, 'wizard-guide')).toContain('Connection Method');
    expect(await text(page, 'conn-type-USB')).toBe('USB Connection Stable and reliable, recommended');
    expect(await text(page, 'conn-type-WiFi')).toBe('WiFi Connection Wireless, requires same network');
    await page.getByTestId('wizard-back').click();
    expect(await step(page)).toBe('selectDevice');

    await page.getByTestId('device-row-A1').click();
    await page.getByTestId('conn-type-WiFi').click();
    expect(await step(page)).toBe('connecting');
    expect(await lastCall(host, 'device_connect_async')).toEqual({ udid: 'A1', connectionType: 'WiFi' });
  });
});

describe('pairing', () => {
  it('follows the pairing events through each hint, and each control leaves as it should', async () => {
    const { page, host } = await app();
    await openWizard(page, host, [IPAD]);
    await page.getByTestId('device-row-B2').click();
    expect(await lastCall(host, 'pairing_request')).toEqual({ udid: 'B2' });
    expect(await text(page, 'pairing-waiting')).toBe('Waiting for device... Check if trust dialog appeared on device Cancel');
    expect(await page.getByTestId('wizard-spinner').count()).toBe(1);

    const hints: Array<[DeviceEventName, object, string, string]> = [
      [E.NeedsUnlock, { udid: 'B2' }, 'pairing-needUnlock', 'Enter Passcode 1 2 3 4 5 6 7 8 9 0 Back'],
      [E.WaitingTrust, { udid: 'B2' }, 'pairing-trustDialog', 'Trust This Computer? The connected computer will be able to access your photos, videos, contacts and other data. Trust Don\'t Trust Back'],
      [E.PairingFailed, { udid: 'B2', error: '配对超时' }, 'pairing-timeout', 'Pairing Timeout Device response timeout, please retry Back Retry Pairing'],
      [E.PairingFailed, { udid: 'B2', error: '用户不信任此电脑' }, 'pairing-denied', "Pairing Denied You tapped 'Don't Trust' on the device Please reconnect the USB cable Device List"],
    ];
    for (const [type, data, view, shown] of hints) {
      await deviceEvent(host, type, data);
      expect(await text(page, view)).toBe(shown);
    }

    // "Device List" of the refusal cancels; "Retry Pairing" of a time-out asks again; "Back" cancels.
    await page.getByTestId('pairing-device-list').click();
    expect(await step(page)).toBe('selectDevice');
    expect(await count(host, 'pairing_cancel')).toBe(1);
    await page.getByTestId('device-row-B2').click();
    await deviceEvent(host, E.PairingFailed, { udid: 'B2', error: '配对超时' });
    await page.getByTestId('pairing-retry').click();
    expect(await count(host, 'pairing_request')).toBe(3);
    await deviceEvent(host, E.WaitingTrust, { udid: 'B2' });
    await page.getByTestId('pairing-back').click();
    expect(await step(page)).toBe('selectDevice');
    expect(await count(host, 'pairing_cancel')).toBe(2);
    await page.getByTestId('device-row-B2').click();
    await page.getByTestId('pairing-cancel').click();
    expect(await count(host, 'pairing_cancel')).toBe(3);
  });

  it('with Developer Mode on, pairing success connects after 3 s by itself', async () => {
    const { page, host } = await app({ devmode_check: { value: 1 } });
    await openWizard(page, host, [IPAD]);
    await page.getByTestId('device-row-B2').click();
    await deviceEvent(host, E.Paired, { ...IPAD, isPaired: true });
    // Until the check answers, the view asks for Developer Mode.
    await expect.poll(() => text(page, 'pairing-success')).toBe(
      'Pairing Successful Device has established trust with this computer Developer Mode Enabled Connecting in 3s... Connect Now',
    );
    await page.clock.runFor(1000);
    expect(await text(page, 'pairing-countdown')).toBe('Connecting in 2s...');
    await page.clock.runFor(1999);
    expect(await count(host, 'device_connect_async')).toBe(0);
    await page.clock.runFor(1);
    await host.waitForCall('device_connect_async');
    expect(await step(page)).toBe('connecting');
    expect(await lastCall(host, 'device_connect_async')).toEqual({ udid: 'B2', connectionType: 'USB' });
  });

  it('"Connect Now" connects at once, and the countdown does not connect again', async () => {
    const { page, host } = await app({ devmode_check: { value: 1 } });
    await openWizard(page, host, [IPAD]);
    await page.getByTestId('device-row-B2').click();
    await deviceEvent(host, E.Paired, { ...IPAD, isPaired: true });
    await page.getByTestId('pairing-connect-now').click();
    expect(await count(host, 'devmode_check')).toBe(2);
    await host.waitForCall('device_connect_async');
    await page.clock.runFor(5000);
    expect(await count(host, 'device_connect_async')).toBe(1);
  });

  it('with Developer Mode off, pairing success offers to enable it, and leaving stops the auto-connect', async () => {
    const { page, host } = await app({ devmode_check: { value: 0 } });
    await openWizard(page, host, [IPAD]);
    await page.getByTestId('device-row-B2').click();
    await deviceEvent(host, E.Paired, { ...IPAD, isPaired: true });
    await host.waitForCall('devmode_check');
    expect(await text(page, 'pairing-success')).toBe(
      'Pairing Successful Device has established trust with this computer ⚠ Developer Mode Required Device List Enable Developer Mode',
    );
    await page.getByTestId('pairing-enable-devmode').click();
    await expect.poll(() => step(page)).toBe('needDeveloperMode');

    // Back to a success with the mode on, then away before the count ends: it must not connect.
    await host.answer('devmode_check', 1);
    await setDeviceState(page, { wizardStep: 'pairing', pairingHint: 'success' });
    await expect.poll(() => page.getByTestId('pairing-countdown').count()).toBe(1);
    await page.clock.runFor(2000);
    await page.getByTestId('wizard-back').click();
    await page.clock.runFor(5000);
    expect(await count(host, 'device_connect_async')).toBe(0);
    expect(await step(page)).toBe('selectDevice');
  });
});

describe('Developer Mode', () => {
  async function toChoice(answers: Record<string, { value: unknown }> = { devmode_check: { value: 0 } }) {
    const opened = await app(answers);
    await openWizard(opened.page, opened.host, [DEVMODE_OFF]);
    await opened.page.getByTestId('device-row-C3').click();
    expect(await sub(opened.page)).toBe('revealing');
    expect(await text(opened.page, 'wizard-summary')).toBe('Old iPhone iPhone12,1 · iOS 17.1');
    await opened.page.clock.runFor(800);
    expect(await sub(opened.page)).toBe('select');
    return opened;
  }

  it('silent activation: the device restarts, comes back on, and the countdown connects with its fresh record', async () => {
    const { page, host } = await toChoice();
    await page.getByTestId('devmode-silent').click();
    await host.waitForCall('devmode_enable');
    expect(await lastCall(host, 'devmode_enable')).toEqual({ udid: 'C3', postRestart: true });
    expect(await text(page, 'devmode-waiting')).toBe('Enabling Developer Mode... Device may restart automatically, please wait Cancel');
    await page.clock.runFor(2000);
    await deviceEvent(host, E.Detached, { udid: 'C3' });
    expect(await text(page, 'devmode-restarting')).toBe('Device is restarting... Device needs to restart after enabling Developer Mode');
    // The store keeps the step while the device restarts.
    expect(await step(page)).toBe('needDeveloperMode');
    const checks = await count(host, 'devmode_check');
    await page.clock.runFor(6000);
    expect(await count(host, 'devmode_check')).toBe(checks);

    await host.answer('devmode_check', 1);
    await deviceEvent(host, E.Attached, { udid: 'C3' });
    await page.clock.runFor(2000);
    expect(await text(page, 'devmode-success')).toBe('Developer Mode Enabled Auto-connecting shortly... Continue (3s)');
    await page.clock.runFor(2999);
    expect(await step(page)).toBe('needDeveloperMode');
    await page.clock.runFor(1);
    await deviceEvent(host, E.ListUpdated, [{ ...DEVMODE_OFF, developerModeEnabled: true }]);
    await page.clock.runFor(500);
    expect(await step(page)).toBe('connecting');
    expect(await lastCall(host, 'device_connect_async')).toEqual({ udid: 'C3', connectionType: 'USB' });
  });

  it('silent activation gives up after 5 polls: passcode view; back, then manual activation succeeds', async () => {
    const { page, host } = await toChoice();
    await page.getByTestId('devmode-silent').click();
    await host.waitForCall('devmode_enable');
    await page.clock.runFor(2000 * 4);
    expect(await sub(page)).toBe('waiting');
    await page.clock.runFor(2000);
    expect(await text(page, 'devmode-silentFailed')).toBe(
      'Device is passcode protected Silent activation unavailable due to passcode. Please choose an alternative: Back Retry Silent Manual Activation',
    );
    await page.getByTestId('devmode-back').click();
    expect(await sub(page)).toBe('select');
    await page.getByTestId('devmode-manual').click();
    expect(await text(page, 'devmode-waiting')).toBe('Waiting for Developer Mode... Complete operation on device and wait Cancel');
    // Manual polling goes on past 5 polls.
    await page.clock.runFor(2000 * 7);
    expect(await sub(page)).toBe('waiting');
    await host.answer('devmode_check', 1);
    await page.clock.runFor(2000);
    expect(await sub(page)).toBe('success');
  });

  it('"devmode-failed" during silent activation offers manual or another silent try', async () => {
    const { page, host } = await toChoice();
    await page.getByTestId('devmode-silent').click();
    await host.waitForCall('devmode_enable');
    await deviceEvent(host, E.DevModeFailed, { udid: 'C3', error: 'passcode set' });
    expect(await sub(page)).toBe('silentFailed');
    await page.getByTestId('devmode-retry-silent').click();
    await host.waitForCall('devmode_enable', 2);
    expect(await page.getByTestId('wizard-devmode').getAttribute('data-mode')).toBe('silent');
  });

  it('a device back with the mode still off is polled manually, and "Cancel" cancels the pairing', async () => {
    const { page, host } = await toChoice();
    await page.getByTestId('devmode-silent').click();
    await host.waitForCall('devmode_enable');
    await deviceEvent(host, E.Detached, { udid: 'C3' });
    await deviceEvent(host, E.ListUpdated, [DEVMODE_OFF]);
    await page.clock.runFor(2000);
    expect(await text(page, 'devmode-waiting')).toContain('Waiting for Developer Mode...');
    await page.getByTestId('devmode-cancel').click();
    expect(await step(page)).toBe('selectDevice');
    expect(await count(host, 'pairing_cancel')).toBe(1);
  });

  it('a negative check means restarting; closing the wizard stops every timer of the view', async () => {
    const { page, host } = await toChoice({ devmode_check: { value: -1 } });
    await page.getByTestId('devmode-manual').click();
    await page.clock.runFor(2000);
    expect(await sub(page)).toBe('restarting');

    await page.getByTestId('wizard-back').click();
    await page.getByTestId('device-row-C3').click();
    await page.clock.runFor(800);
    await host.answer('devmode_check', 0);
    await page.getByTestId('devmode-manual').click();
    await page.clock.runFor(2000);
    const checks = await count(host, 'devmode_check');
    await page.getByTestId('wizard-close').click();
    await page.clock.runFor(20_000);
    expect(await count(host, 'devmode_check')).toBe(checks);
  });
});

describe('connecting and the result', () => {
  it('shows the disk image phases and progress, offers a retry after 8 s, and times out at 12 s', async () => {
    const { page, host } = await app();
    await openWizard(page, host, [IPHONE_USB]);
    await page.getByTestId('device-row-A1').click();
    expect(await text(page, 'connecting-status')).toBe('Establishing connection...');
    const phases: Array<[DeviceEventName, object, string, string | null]> = [
      [E.DiskImageChecking, { udid: 'A1' }, 'Checking developer image...', null],
      [E.DiskImageDownloading, { udid: 'A1', data: { progress: 0.424 } }, 'Downloading developer image...', '42%'],
      [E.DiskImageMounting, { udid: 'A1' }, 'Mounting location service...', null],
      [E.DiskImageReady, { udid: 'A1' }, 'Developer image ready', '100%'],
    ];
    for (const [type, data, status, percent] of phases) {
      await deviceEvent(host, type, data);
      expect(await text(page, 'connecting-status')).toBe(status);
      const bar = page.getByTestId('connecting-progress');
      expect(percent === null ? await bar.count() : await text(page, 'connecting-progress')).toBe(percent ?? 0);
    }
    // The fill eases to its width; measure once it has arrived.
    const fill = await page.locator('.wz-progress__track').evaluate(async (track) => {
      const bar = track.firstElementChild as HTMLElement;
      await Promise.all(bar.getAnimations().map((a) => a.finished));
      return [track.getBoundingClientRect().width, bar.getBoundingClientRect().width];
    });
    expect(fill).toEqual([160, 160]);
    await page.clock.runFor(7999);
    expect(await page.getByTestId('connecting-retry').count()).toBe(0);
    await page.clock.runFor(1);
    await page.getByTestId('connecting-retry').click();
    expect(await count(host, 'device_connect_async')).toBe(2);
    expect(await page.getByTestId('connecting-retry').count()).toBe(0);
    await page.clock.runFor(12_000);
    expect(await text(page, 'result-message')).toBe('Connection timeout, check device and retry');
  });

  it.each([
    ['a raw host text is shown as it came', 'Failed to mount the developer disk image: the device is locked', 'Failed to mount the developer disk image: the device is locked'],
    ['a key is translated', 'wizard.connectTimeout', 'Connection timeout, check device and retry'],
    ['no text', '', 'Unknown error'],
  ])('failure result: %s; "Retry" connects again, "Close" closes', async (_name, error, shown) => {
    const { page, host } = await app();
    await openWizard(page, host, [IPHONE_USB]);
    await page.getByTestId('device-row-A1').click();
    await deviceEvent(host, E.ConnectFailed, { udid: 'A1', connectionType: 'USB', error });
    expect(await text(page, 'result-failed')).toBe(`Connection Failed ${shown} Close Retry`);
    await page.getByTestId('result-retry').click();
    expect(await step(page)).toBe('connecting');
    expect(await count(host, 'device_connect_async')).toBe(2);
    await deviceEvent(host, E.ConnectFailed, { udid: 'A1', error });
    await page.getByTestId('result-close').click();
    expect(await deviceState(page, 'wizardOpen')).toBe(false);
  });

  it('success closes the dialog after 5 s; a countdown of a closed dialog never closes the next one', async () => {
    const { page, host } = await app();
    await openWizard(page, host, [IPHONE_USB]);
    await page.getByTestId('device-row-A1').click();
    await deviceEvent(host, E.ConnectSuccess, { udid: 'A1', connectionType: 'USB' });
    expect(await text(page, 'result-success')).toBe('Connected Successfully Device ready for location simulation. Ann’s iPhone iOS 17.4 Done (5s)');
    await page.clock.runFor(4999);
    expect(await text(page, 'result-done')).toBe('Done (1s)');
    expect(await deviceState(page, 'wizardOpen')).toBe(true);
    await page.clock.runFor(1);
    expect(await deviceState(page, 'wizardOpen')).toBe(false);

    // Close by hand at 2 s, reopen: the old count must not close the new dialog.
    await openWizard(page, host, [IPHONE_USB]);
    await setDeviceState(page, { wizardStep: 'done', wizardResult: 'success' });
    await page.clock.runFor(2000);
    await page.getByTestId('wizard-close').click();
    await openWizard(page, host, [IPHONE_USB]);
    await page.clock.runFor(10_000);
    expect(await deviceState(page, 'wizardOpen')).toBe(true);
    expect(await step(page)).toBe('selectDevice');
  });

  it('closing while connecting lets the attempt go on; its result still reaches the store', async () => {
    const { page, host } = await app();
    await openWizard(page, host, [IPHONE_USB]);
    await page.getByTestId('device-row-A1').click();
    await page.getByTestId('wizard-close').click();
    await page.clock.runFor(9000);
    await deviceEvent(host, E.ConnectSuccess, { udid: 'A1', connectionType: 'USB' });
    expect(await deviceState(page, 'connectedDevices.length')).toBe(1);
    await openWizard(page, host, [IPHONE_USB]);
    expect(await step(page)).toBe('selectDevice');
    expect(await text(page, 'wizard-connected')).toContain('Ann’s iPhone');
  });
});
