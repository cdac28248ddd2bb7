import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll } from 'vitest';
import { openApp, startMainScreen, VIEWPORT, type OpenOptions } from './browser';
import type { FakeHost } from './fakeHost';
import { DEVICE_EVENT, DeviceEventName as E, type DeviceEventName } from '../../ui/devices/deviceEvents';

// Device records as the Device library reports them (one per device and connection type).
export const IPHONE = { udid: 'A1', name: 'Ann’s iPhone', productType: 'iPhone15,2', productVersion: '17.4', platform: 'ios', isPaired: true, developerModeEnabled: true };
export const IPHONE_USB = { ...IPHONE, connectionType: 'USB' };
export const IPHONE_WIFI = { ...IPHONE, connectionType: 'WiFi' };
export const IPAD = { udid: 'B2', name: 'Work iPad', productType: 'iPad13,4', productVersion: '16.6', platform: 'ios', connectionType: 'USB', isPaired: false, developerModeEnabled: false };
export const DEVMODE_OFF = { udid: 'C3', name: 'Old iPhone', productType: 'iPhone12,1', productVersion: '17.1', platform: 'ios', connectionType: 'USB', isPaired: true, developerModeEnabled: false };
export const PIXEL = { udid: 'D4', name: 'Pixel 8', productType: 'Pixel 8', productVersion: '14', platform: 'android', deviceType: 'Android Device', connectionType: 'ADB', isPaired: true, developerModeEnabled: true };

export { E, type DeviceEventName };

/** Pushes one device event the way the host's event bridge does. */
export function deviceEvent(host: FakeHost, eventName: DeviceEventName, data: unknown = {}): Promise<void> {
  return host.emit(DEVICE_EVENT, { eventName, data });
}

/** Opens the device panel and presses "Connect"; the wizard asks for a list, answered with `devices`. */
export async function openWizard(page: Page, host: FakeHost, devices: unknown[] = [IPHONE_USB]): Promise<void> {
  const before = (await host.calls('device_list_async')).length;
  if ((await page.getByTestId('device-panel').getAttribute('data-expanded')) !== 'true') await page.getByTestId('device-panel').click();
  await page.getByTestId('device-panel-connect').click();
  await page.getByTestId('connection-wizard').waitFor();
  await host.waitForCall('device_list_async', before + 1);
  await deviceEvent(host, E.ListUpdated, devices);
}

/** Reads the app-wide device store. */
export function deviceState<T = unknown>(page: Page, pick: string): Promise<T> {
  return page.evaluate((p) => {
    const store = (window as unknown as { __terravoStores: { deviceStore: { getState(): Record<string, unknown> } } }).__terravoStores.deviceStore;
    return p.split('.').reduce<unknown>((v, k) => (v as Record<string, unknown>)?.[k], store.getState());
  }, pick) as Promise<T>;
}

/** Sets fields of the app-wide device store directly (for pictures of states a test does not walk to). */
export function setDeviceState(page: Page, patch: Record<string, unknown>): Promise<void> {
  return page.evaluate((p) => {
    (window as unknown as { __terravoStores: { deviceStore: { setState(p: object): void } } }).__terravoStores.deviceStore.setState(p);
  }, patch);
}

/** Calls a store action by name with JSON arguments. */
export function deviceAction(page: Page, action: string, ...args: unknown[]): Promise<void> {
  return page.evaluate(
    ([a, rest]) => {
      const store = (window as unknown as { __terravoStores: { deviceStore: { getState(): Record<string, (...x: unknown[]) => unknown> } } }).__terravoStores.deviceStore;
      void store.getState()[a as string](...(rest as unknown[]));
    },
    [action, args] as const,
  );
}

/**
 * One context for a test file whose pages run on a fake clock. `mainScreen`
 * opens the main screen and stops the clock: from then on no page timer fires
 * unless the test lets time pass (`page.clock.runFor`); CSS animations still
 * run. After each test the clock runs again, so the next page starts up
 * normally, and the pages are closed.
 */
export function useTimedContext(getBrowser: () => { newContext(o?: object): Promise<BrowserContext> }) {
  let context: BrowserContext | undefined;
  let pauses = 0;
  beforeAll(async () => {
    context = await getBrowser().newContext({ viewport: VIEWPORT });
    await context.clock.install();
  });
  afterEach(async () => {
    await context?.clock.resume();
    await Promise.all(context?.pages().map((p) => p.close()) ?? []);
  });
  afterAll(async () => {
    await context?.close();
  });
  return async function mainScreen(options: OpenOptions = {}): Promise<{ page: Page; host: FakeHost }> {
    const { page, host } = await openApp(context!, options);
    await startMainScreen(page);
    // Each pause lies well beyond wherever the earlier tests moved the clock.
    await page.clock.pauseAt(Date.now() + 86_400_000 * ++pauses);
    return { page, host };
  };
}

/** The visible text of an element, whitespace folded. */
export async function text(page: Page, testId: string): Promise<string> {
  return (await page.getByTestId(testId).innerText()).replace(/\s+/g, ' ').trim();
}

/** The commands the page sent, in order, without the window operations. */
export async function deviceCommands(host: FakeHost): Promise<string[]> {
  return (await host.commands()).filter((c) => !c.startsWith('plugin:'));
}
