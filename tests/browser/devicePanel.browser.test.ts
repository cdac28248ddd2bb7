import type { Page } from 'playwright-core';
import { describe, expect, it, vi } from 'vitest';
import { openApp, settingsRecord, startMainScreen, useBrowser, useContext } from './browser';
import { LANGUAGE_CODES } from '../../ui/shell/i18n/languages';
import { deviceEvent, deviceState, E, IPHONE_USB, IPHONE_WIFI, openWizard, PIXEL, setDeviceState, text } from './devices';

vi.setConfig({ testTimeout: 60_000 });

const browser = useBrowser();
const context = useContext(browser);

const box = async (page: Page, testId: string) => (await page.getByTestId(testId).boundingBox())!;
const expanded = (page: Page) => page.getByTestId('device-panel').getAttribute('data-expanded');
/** The panel's size once its spring has settled. */
async function settledSize(page: Page) {
  await page.getByTestId('device-panel').evaluate((e) => Promise.all(e.getAnimations().map((a) => a.finished)));
  const b = await box(page, 'device-panel');
  return [Math.round(b.width), Math.round(b.height)];
}
const connIcons = (page: Page, udid: string) =>
  page.getByTestId(`panel-device-${udid}`).locator('[data-conn]').evaluateAll((icons) => icons.map((i) => `${i.getAttribute('data-conn')}:${i.classList.contains('conn-icon--usb') ? 'usb' : 'wifi'}`));

async function mainScreen(language = 'en') {
  const { page, host } = await openApp(context(), { storage: settingsRecord(language) });
  await startMainScreen(page);
  return { page, host };
}

describe('device panel', () => {
  it('reads "Devices" until a connection succeeds, then a pulsing count; expands to 260 × 320 beside the search box', async () => {
    const { page, host } = await mainScreen();
    const panel = await box(page, 'device-panel');
    expect(await text(page, 'device-panel-summary')).toBe('Devices');
    expect(Math.round(panel.height)).toBe(40);
    const search = page.locator('[data-slot="placeSearch"]');
    if (await search.count()) expect(Math.round(panel.x - ((await search.boundingBox())!.x + (await search.boundingBox())!.width))).toBe(12);

    await page.getByTestId('device-panel').click();
    expect(await settledSize(page)).toEqual([260, 320]);
    expect(await text(page, 'device-panel-empty')).toBe('No devices Click "Connect" to add a device');
    await page.getByTestId('device-panel-empty').click();
    await page.getByTestId('connection-wizard').waitFor();
    await deviceEvent(host, E.ListUpdated, [IPHONE_USB]);
    await page.getByTestId('device-row-A1').click();
    await deviceEvent(host, E.ConnectSuccess, { udid: 'A1', connectionType: 'USB' });
    await page.getByTestId('result-done').click();

    await page.getByTestId('device-panel-collapse').click();
    expect(await expanded(page)).toBe('false');
    expect(await text(page, 'device-panel-summary')).toBe('1');
    expect(await page.locator('.device-panel__pulse').count()).toBe(1);
    expect(await page.locator('.device-panel__summary .device-panel__icon--on').count()).toBe(1);
    expect((await settledSize(page))[1]).toBe(40);
  });

  it('rows follow the store: connection icons, "Mocking" from list updates, disconnect, and unplugging', async () => {
    const { page, host } = await mainScreen();
    await setDeviceState(page, {
      connectedDevices: [
        { ...IPHONE_WIFI, connectionTypes: ['USB', 'WiFi'], isConnected: true },
        { ...PIXEL, isConnected: true },
        { udid: 'E5', connectionType: 'WiFi', isConnected: true },
      ],
    });
    await page.getByTestId('device-panel').click();
    expect(await text(page, 'panel-device-A1')).toBe('Ann’s iPhone iOS 17.4 Connected');
    expect(await text(page, 'panel-device-E5')).toBe('Unknown device Connected');
    expect(await connIcons(page, 'A1')).toEqual(['USB:usb', 'WiFi:wifi']);
    // In this panel ADB counts as wireless.
    expect(await connIcons(page, 'D4')).toEqual(['ADB:wifi']);
    expect(await connIcons(page, 'E5')).toEqual(['WiFi:wifi']);

    await deviceEvent(host, E.ListUpdated, [{ ...IPHONE_WIFI, isMocking: true }]);
    expect(await text(page, 'panel-device-A1')).toBe('Ann’s iPhone iOS 17.4 Mocking');

    await page.getByTestId('panel-disconnect-D4').hover();
    const [tip, button] = [await page.locator('.device-row__tip[role="tooltip"]').boundingBox(), await box(page, 'panel-disconnect-D4')];
    expect(await page.locator('.device-row__tip[role="tooltip"]').innerText()).toBe('Disconnect');
    expect(tip!.x).toBeGreaterThan(button.x + button.width);
    await page.getByTestId('panel-disconnect-D4').click();
    expect((await host.calls('device_disconnect_by_udid')).map((c) => c.args)).toEqual([{ udid: 'D4' }]);
    expect(await page.getByTestId('panel-device-D4').count()).toBe(0);

    await deviceEvent(host, E.Detached, { udid: 'A1' });
    await deviceEvent(host, E.Disconnected, { udid: 'E5' });
    expect(await page.getByTestId('device-panel-body').innerText()).toContain('No devices');
  });

  it('in Arabic it sits in the row at the right edge and the tooltip opens towards the window\'s inside', async () => {
    const { page } = await mainScreen('ar');
    await setDeviceState(page, { connectedDevices: [{ ...IPHONE_USB, isConnected: true }] });
    await page.getByTestId('device-panel').click();
    await settledSize(page);
    const panel = await box(page, 'device-panel');
    await page.getByTestId('panel-disconnect-A1').hover();
    const [tip, button] = [await page.locator('.device-row__tip[role="tooltip"]').boundingBox(), await box(page, 'panel-disconnect-A1')];
    // The row of search box and panel hangs from the right edge; the panel ends it, at its left.
    const row = (await page.locator('.frame-top-start').boundingBox())!;
    expect([Math.round(row.x + row.width), Math.round(panel.x)]).toEqual([1175, Math.round(row.x)]);
    expect(tip!.x + tip!.width).toBeLessThan(button.x);
  });
});

describe('the status line of a mocking device', () => {
  const statusLine = (page: Page) =>
    page.locator('.device-row__status').evaluate((status) => {
      const row = status.closest('.device-row')!.getBoundingClientRect();
      const mocking = status.querySelector('.device-row__mocking')!;
      const label = mocking.getBoundingClientRect();
      const text = document.createRange();
      text.selectNodeContents(mocking);
      // Boxes on one line may sit a pixel or two apart (icons, fallback fonts); a new line is a line height down.
      const lines = (boxes: DOMRect[]) => {
        const tops = boxes.filter((b) => b.height > 0).map((b) => b.top + b.height / 2).sort((a, b) => a - b);
        return tops.filter((t, i) => i === 0 || t - tops[i - 1] > 6).length;
      };
      return {
        texts: [...status.children].map((c) => c.textContent).filter(Boolean),
        lines: lines([...status.children].map((c) => c.getBoundingClientRect())),
        labelLines: lines([...text.getClientRects()]),
        labelInsideRow: label.left >= row.left && label.right <= row.right,
      };
    });

  it('the version and an unbroken "Mocking", in place of "Connected", share one line in every language', async () => {
    const { page } = await mainScreen();
    await setDeviceState(page, { connectedDevices: [{ ...IPHONE_USB, productVersion: '17.4.1', isConnected: true, isMocking: true }] });
    await page.getByTestId('device-panel').click();
    await settledSize(page);
    const wrong = [];
    for (const language of LANGUAGE_CODES) {
      await page.evaluate((code) => (window as unknown as { __terravoStores: { localisation: { changeLanguage(c: string): Promise<void> } } }).__terravoStores.localisation.changeLanguage(code), language);
      await expect.poll(() => page.locator('html').getAttribute('lang')).toBe(language);
      const line = await statusLine(page);
      if (line.lines !== 1 || line.labelLines !== 1 || !line.labelInsideRow || line.texts.length !== 2) wrong.push({ language, ...line });
    }
    expect(wrong).toEqual([]);
  }, 240_000);
});

describe('collapsing on a press outside', () => {
  it('a press inside never collapses; a press outside does; "×" does', async () => {
    const { page } = await mainScreen();
    await page.getByTestId('device-panel').click();
    await page.locator('.device-panel__title').click();
    expect(await expanded(page)).toBe('true');
    await page.mouse.click(700, 500);
    expect(await expanded(page)).toBe('false');
    await page.getByTestId('device-panel').click();
    await page.getByTestId('device-panel-collapse').click();
    expect(await expanded(page)).toBe('false');
  });

  it('opening the wizard and closing it on its scrim leaves the panel open; the next press outside collapses it', async () => {
    const { page, host } = await mainScreen();
    await openWizard(page, host, [IPHONE_USB]);
    // The scrim press lies outside the panel.
    await page.mouse.click(80, 600);
    expect(await deviceState(page, 'wizardOpen')).toBe(false);
    expect(await expanded(page)).toBe('true');
    await expect.poll(() => page.getByTestId('wizard-layer').count()).toBe(0);
    await page.mouse.click(700, 500);
    expect(await expanded(page)).toBe('false');
  });

  it('presses inside the wizard after each store change leave the panel open', async () => {
    const { page, host } = await mainScreen();
    await openWizard(page, host, [IPHONE_USB, IPHONE_WIFI]);
    await page.getByTestId('device-row-A1').click();
    await page.getByTestId('conn-type-USB').click();
    await deviceEvent(host, E.ConnectSuccess, { udid: 'A1', connectionType: 'USB' });
    await page.getByTestId('result-done').click();
    expect(await expanded(page)).toBe('true');
    expect(await text(page, 'panel-device-A1')).toContain('Ann’s iPhone');
    // No store change since the wizard closed: this press collapses.
    await page.mouse.click(700, 500);
    expect(await expanded(page)).toBe('false');
  });
});
