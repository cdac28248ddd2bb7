import { describe, expect, it } from 'vitest';
import { openApp, settingsRecord, storeState, useBrowser, useContext } from './browser';

const browser = useBrowser();
const context = useContext(browser);

describe('start-up', () => {
  it('localises and themes before the first render, renders before showing, and shows once', async () => {
    const { page, host, foreignRequests } = await openApp(context(), { storage: settingsRecord('ar', 'dark') });
    await host.waitForCall('plugin:window|show');
    await page.waitForTimeout(300);

    const shows = await host.calls('plugin:window|show');
    expect(shows).toHaveLength(1);
    expect(shows[0].args).toEqual({ label: 'main' });
    // At the moment of the show, the first frame's content was there, in the stored language and theme.
    expect(shows[0].dom).toEqual({ rootChildren: 1, lang: 'ar', dir: 'rtl', theme: 'dark', welcome: true });
    // The simulation store chose its map style after the theme was applied.
    expect(await storeState(page, 'simulationStore', 'map.style')).toBe('navigation-night-v1');
    expect(foreignRequests).toEqual([]);
  });

  it('subscribes to device events exactly once, while the welcome page shows', async () => {
    const { page, host } = await openApp(context());
    await page.getByTestId('welcome-page').waitFor();
    await page.evaluate(() => {
      (window as unknown as { seen: number }).seen = 0;
      window.addEventListener('devmode-failed', () => (window as unknown as { seen: number }).seen++);
    });
    await host.emit('mobile_device:event', { eventType: 9, eventName: 'device:devmode_failed', data: {} });
    await page.getByTestId('welcome-checkbox').click();
    await page.getByTestId('welcome-start').click();
    await page.getByTestId('main-area').waitFor();
    await host.emit('mobile_device:event', { eventType: 9, eventName: 'device:devmode_failed', data: {} });
    expect(await page.evaluate(() => (window as unknown as { seen: number }).seen)).toBe(2);
  });

  it('shows the window even when no animation frame runs', async () => {
    const { page, host } = await openApp(context(), { waitForUi: false });
    // A stand-in for a hidden web view: frames never come.
    await page.addInitScript(() => {
      window.requestAnimationFrame = () => 0;
    });
    await page.reload();
    await host.waitForCall('plugin:window|show');
    expect(await host.calls('plugin:window|show')).toHaveLength(1);
  });
});
