import type { Page, Route } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startFakeUpdate, type FakeUpdate, type UpdateAnswerName } from '../../tools/fake-update/server.mjs';
import { openApp, storeState, useBrowser, useContext } from './browser';

const browser = useBrowser();
const context = useContext(browser);

let service: FakeUpdate;
beforeAll(async () => {
  service = await startFakeUpdate();
});
afterAll(() => service?.close());
beforeEach(() => service.reset());

async function checkFor(answer: UpdateAnswerName) {
  service.setAnswer(answer);
  const app = await openApp(context(), { config: { updateApiUrl: `${service.url}/` } });
  await app.page.getByTestId('titlebar-menu-btn').click();
  await app.page.getByTestId('menu-check-update').click();
  return app;
}

const dialog = (page: Page) => page.getByTestId('update-dialog');
const settledState = (page: Page) =>
  expect.poll(() => dialog(page).getAttribute('data-state')).not.toBe('checking').then(() => dialog(page).getAttribute('data-state'));
const buttons = (page: Page) =>
  page.$$eval('[data-testid="update-dialog"] button', (bs) => bs.map((b) => b.getAttribute('data-testid')));

describe('update dialog against the update service', () => {
  it('sends one check with the expected body and headers; "latest" shows our own version', async () => {
    const { page } = await checkFor('latest');
    expect(await settledState(page)).toBe('latest');
    expect(await page.getByTestId('update-title').innerText()).toBe("You're Up to Date");
    expect(await page.getByTestId('update-desc').innerText()).toBe('Version 1.0.0 is the latest');
    expect(await buttons(page)).toEqual(['update-close', 'update-close-btn']);

    const requests = service.requests().filter((r) => r.path === '/system/app-version/check');
    expect(requests).toHaveLength(1);
    expect(requests[0]).toMatchObject({
      method: 'POST',
      json: { appKey: 'terravo', platform: 5, architecture: 'x64', channel: 'stable', currentVersion: '1.0.0', buildNumber: 100 },
    });
    expect(requests[0].headers).toMatchObject({ 'content-type': 'application/json', 'tenant-id': '1' });

    await page.getByTestId('update-close-btn').click();
    expect(await dialog(page).count()).toBe(0);
    expect(await storeState(page, 'modalCounter', 'count')).toBe(0);
  });

  it('"available": version, build, size, notes; Later closes, Download opens the page and stays', async () => {
    const { page, host } = await checkFor('available');
    expect(await settledState(page)).toBe('available');
    expect(await page.getByTestId('update-desc').innerText()).toBe('Version 1.1.0 is ready to download');
    expect(await page.getByTestId('update-build').innerText()).toBe('110');
    expect(await page.getByTestId('update-size').innerText()).toBe('46.5 MB');
    expect(await page.getByTestId('update-changelog').innerText()).toBe('Faster road route planning\nAddresses in the language of the app\nFixes for devices on Wi-Fi');
    expect(await buttons(page)).toEqual(['update-close', 'update-later', 'update-download']);
    await page.getByTestId('update-download').click();
    expect((await host.calls('open_external_url')).map((c) => c.args.url)).toEqual([`${service.url}/download/terravo-1.1.0`]);
    expect(await dialog(page).count()).toBe(1);
    await page.getByTestId('update-later').click();
    expect(await dialog(page).count()).toBe(0);
  });

  it('"required": no close, no Later, backdrop ignored, the title bar inert; the download leaves it open', async () => {
    const { page, host } = await checkFor('required');
    expect(await settledState(page)).toBe('available');
    expect(await buttons(page)).toEqual(['update-download']);
    expect(await page.getByTestId('update-download').innerText()).toBe('Update Required');
    await page.mouse.click(30, 400);
    expect(await dialog(page).count()).toBe(1);
    expect(await page.getByTestId('titlebar-end').getAttribute('class')).toContain('titlebar-end--inert');
    await page.getByTestId('update-download').click();
    expect((await host.calls('open_external_url')).map((c) => c.args.url)).toEqual([`${service.url}/download/terravo-2.0.0`]);
    expect(await dialog(page).count()).toBe(1);
  });

  it.each<UpdateAnswerName>(['envelope-error', 'non-json', 'down', 'unavailable'])('"%s" → the error state; Retry checks again', async (answer) => {
    const { page } = await checkFor(answer);
    expect(await settledState(page)).toBe('error');
    expect(await page.getByTestId('update-title').innerText()).toBe('Check Failed');
    expect(await page.getByTestId('update-desc').innerText()).toBe('Unable to connect to update server. Please check your network.');
    expect(await buttons(page)).toEqual(['update-close', 'update-retry']);
    service.setAnswer('available');
    await page.getByTestId('update-retry').click();
    expect(await settledState(page)).toBe('available');
  });

  it('shows "checking" while the answer is on its way, and a closed dialog ignores a late answer', async () => {
    const held: Route[] = [];
    const { page } = await (async () => {
      service.setAnswer('available');
      const app = await openApp(context(), { config: { updateApiUrl: service.url } });
      await app.page.route(`${service.url}/system/app-version/check`, (route) => {
        if (route.request().method() === 'POST') held.push(route);
        else void route.continue();
      });
      return app;
    })();
    await page.getByTestId('titlebar-menu-btn').click();
    await page.getByTestId('menu-check-update').click();
    await expect.poll(() => held.length).toBe(1);
    expect(await dialog(page).getAttribute('data-state')).toBe('checking');
    expect(await page.getByTestId('update-title').innerText()).toBe('Checking for Updates');
    expect(await page.getByTestId('update-desc').innerText()).toBe('Connecting to server, please wait...');
    expect(await buttons(page)).toEqual(['update-close']);

    await page.getByTestId('update-close').click();
    await held[0].continue();
    await page.waitForTimeout(200);
    expect(await dialog(page).count()).toBe(0);

    // A new opening starts a fresh check.
    await page.unroute(`${service.url}/system/app-version/check`);
    await page.getByTestId('titlebar-menu-btn').click();
    await page.getByTestId('menu-check-update').click();
    expect(await settledState(page)).toBe('available');
  });
});
