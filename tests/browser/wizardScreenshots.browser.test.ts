import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { it } from 'vitest';
import { openApp, settingsRecord, startMainScreen, useBrowser, VIEWPORT } from './browser';
import { DEVMODE_OFF, deviceEvent, E, IPAD, IPHONE_USB, IPHONE_WIFI, PIXEL, setDeviceState } from './devices';
import { screenshotChecked } from './screenshot';

// Pictures of every wizard step and the device panel for a person to look at (build/screenshots/wizard/).
const OUT = fileURLToPath(new URL('../../build/screenshots/wizard/', import.meta.url));
mkdirSync(OUT, { recursive: true });

const browser = useBrowser();

const VARIANTS = [
  { name: 'light', language: 'en', theme: 'light' },
  { name: 'dark', language: 'en', theme: 'dark' },
  { name: 'ar', language: 'ar', theme: 'dark' },
] as const;

it.each(VARIANTS)('wizard steps and device panel, $name', async ({ name, language, theme }) => {
  // A clock of its own: the timed states (retry hint, countdowns) are reached without waiting.
  const context = await browser().newContext({ viewport: VIEWPORT });
  try {
    await context.clock.install();
    const { page, host } = await openApp(context, { storage: settingsRecord(language, theme) });
    await startMainScreen(page);
    await page.clock.pauseAt(Date.now() + 60_000);
    const shoot = async (file: string) => {
      // Let the slide-ins, fades and springs finish (they run on the page's own timeline); spinners and pulses never end.
      await page.evaluate(() =>
        Promise.all(
          document
            .getAnimations()
            .filter((a) => Number.isFinite(a.effect?.getComputedTiming().endTime ?? Infinity))
            .map((a) => a.finished.catch(() => undefined)),
        ),
      );
      await screenshotChecked(page, `${OUT}${file}-${name}.png`);
    };
    const step = async (patch: Record<string, unknown>) => {
      await setDeviceState(page, patch);
      await page.clock.runFor(50);
    };

    await page.getByTestId('device-panel').click();
    await shoot('panel-empty');

    // Device list: scanning, then a connected device and three available ones.
    await page.getByTestId('device-panel-connect').click();
    await shoot('list-scanning');
    await setDeviceState(page, { connectedDevices: [{ ...DEVMODE_OFF, isConnected: true, isMocking: true }] });
    await deviceEvent(host, E.ListUpdated, [IPHONE_USB, IPHONE_WIFI, DEVMODE_OFF, IPAD, PIXEL]);
    await page.getByTestId('device-row-C3').hover();
    await shoot('list');
    await deviceEvent(host, E.ListUpdated, []);
    await step({ errorMessage: 'wizard.deviceNotFound' });
    await shoot('list-empty-not-found');
    await deviceEvent(host, E.ListUpdated, [IPHONE_USB, IPHONE_WIFI, DEVMODE_OFF, IPAD, PIXEL]);

    await page.getByTestId('device-row-A1').click();
    await shoot('connection-type');

    // Pairing hints.
    await page.getByTestId('wizard-back').click();
    await page.getByTestId('device-row-B2').click();
    await shoot('pairing-waiting');
    for (const [type, data, file] of [
      [E.NeedsUnlock, { udid: 'B2' }, 'pairing-unlock'],
      [E.WaitingTrust, { udid: 'B2' }, 'pairing-trust'],
      [E.PairingFailed, { udid: 'B2', error: '配对超时' }, 'pairing-timeout'],
      [E.PairingFailed, { udid: 'B2', error: '用户不信任此电脑' }, 'pairing-denied'],
    ] as const) {
      await deviceEvent(host, type, data);
      await shoot(file);
    }
    await host.answer('devmode_check', 1);
    await deviceEvent(host, E.Paired, { ...IPAD, isPaired: true });
    await page.clock.runFor(1000);
    await shoot('pairing-success-devmode-on');
    await step({ pairingHint: 'waiting' });
    await host.answer('devmode_check', 0);
    await step({ pairingHint: 'success' });
    await shoot('pairing-success-devmode-off');

    // Developer Mode, through each of its sub-states.
    await step({ wizardStep: 'needDeveloperMode', selectedDevice: DEVMODE_OFF, pairingHint: null });
    await shoot('devmode-revealing');
    await page.clock.runFor(800);
    await shoot('devmode-select');
    await page.getByTestId('devmode-manual').click();
    await shoot('devmode-waiting-manual');
    await deviceEvent(host, E.Detached, { udid: 'C3' });
    await shoot('devmode-restarting');
    await page.getByTestId('wizard-back').click();
    await step({ wizardStep: 'needDeveloperMode', selectedDevice: DEVMODE_OFF });
    await page.clock.runFor(800);
    await page.getByTestId('devmode-silent').click();
    await page.clock.runFor(50);
    await shoot('devmode-waiting-silent');
    await deviceEvent(host, E.DevModeFailed, { udid: 'C3', error: 'passcode' });
    await shoot('devmode-passcode');
    await host.answer('devmode_check', 1);
    await page.getByTestId('devmode-manual').click();
    await page.clock.runFor(2000);
    await shoot('devmode-success');

    // Connecting with the disk image download, then the retry hint.
    await step({ wizardStep: 'connecting', selectedDevice: IPHONE_USB, diskImageStatus: null, diskImageProgress: null });
    await shoot('connecting');
    await step({ diskImageStatus: 'wizard.diskImageDownloading', diskImageProgress: 0.42 });
    await page.clock.runFor(8000);
    await shoot('connecting-download-retry');

    // Results.
    await step({ wizardStep: 'done', wizardResult: 'success' });
    await shoot('done-success');
    await step({ wizardStep: 'done', wizardResult: 'failed', errorMessage: 'Failed to mount the developer disk image: the device is locked' });
    await shoot('done-failed');

    // The panel with a connected device, after the wizard has gone.
    await page.getByTestId('wizard-close').click();
    await setDeviceState(page, { connectedDevices: [{ ...IPHONE_USB, connectionTypes: ['USB', 'WiFi'], isConnected: true, isMocking: true }, { ...PIXEL, isConnected: true }] });
    await page.mouse.click(700, 400);
    await shoot('panel-collapsed-count');
    await page.getByTestId('device-panel').click();
    await page.getByTestId('panel-disconnect-A1').hover();
    await shoot('panel-devices');
  } finally {
    await context.close();
  }
}, 400_000);

