import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { chooseFromSubmenu, openApp, useBrowser, useContext } from './browser';

const browser = useBrowser();
const context = useContext(browser);

const ticked = (page: Page) => page.getByTestId('welcome-checkbox').getAttribute('aria-checked');
const startEnabled = (page: Page) => page.getByTestId('welcome-start').isEnabled();

describe('welcome page', () => {
  it('Get Started is enabled only while the box is ticked, and opens the main screen', async () => {
    const { page } = await openApp(context());
    expect(await page.getByTestId('welcome-page').locator('h1').innerHTML()).toBe('Go Anywhere,<br>One Click to Any Corner of the World');
    expect(await page.locator('.welcome-illustration').getAttribute('alt')).toBe('3D Map');
    expect(await page.locator('.welcome-illustration').evaluate((img: HTMLImageElement) => [img.naturalWidth, img.naturalHeight])).toEqual([640, 640]);
    expect(await startEnabled(page)).toBe(false);
    expect(await page.getByTestId('welcome-start').evaluate((e) => [getComputedStyle(e).opacity, getComputedStyle(e).cursor])).toEqual(['0.4', 'not-allowed']);

    // Anywhere on the line outside the links toggles the box.
    await page.locator('.welcome-agree__text').click({ position: { x: 5, y: 5 } });
    expect(await ticked(page)).toBe('true');
    await page.getByTestId('welcome-checkbox').click();
    expect([await ticked(page), await startEnabled(page)]).toEqual(['false', false]);
    await page.getByTestId('welcome-checkbox').click();
    expect(await startEnabled(page)).toBe(true);
    await page.getByTestId('welcome-start').click();
    await page.getByTestId('main-area').waitFor();
    expect(await page.getByTestId('welcome-page').count()).toBe(0);
    expect(await page.getByTestId('mode-switcher').count()).toBe(1);
  });

  it('the links never toggle the box: two open their pages through the host, one opens the notice', async () => {
    const { page, host } = await openApp(context());
    await page.getByTestId('welcome-terms').click();
    await page.getByTestId('welcome-privacy').click();
    await page.getByTestId('welcome-notice-link').click();
    expect(await ticked(page)).toBe('false');
    expect((await host.calls('open_external_url')).map((c) => c.args.url)).toEqual(['https://terravo.test/terms', 'https://terravo.test/privacy']);

    const notice = page.getByTestId('notice-dialog');
    expect(await notice.innerText()).toContain('Acceptable Use Notice');
    expect(await notice.innerText()).toContain('lawful purposes');
    // The overlay covers the title bar too.
    const overlay = (await page.getByTestId('notice-overlay').boundingBox())!;
    expect([overlay.y, overlay.height]).toEqual([0, 700]);
    const hit = await page.evaluate(() => document.elementFromPoint(1100, 20)?.closest('[data-testid]')?.getAttribute('data-testid'));
    expect(hit).toBe('notice-overlay');

    await page.getByTestId('notice-ok').click();
    expect(await notice.count()).toBe(0);
    await page.getByTestId('welcome-notice-link').click();
    await page.getByTestId('notice-close').click();
    await page.getByTestId('welcome-notice-link').click();
    await page.mouse.click(40, 650); // outside the dialog
    expect(await notice.count()).toBe(0);
    await notice.waitFor({ state: 'detached' });
    expect(await ticked(page)).toBe('false');
  });

  // A host that refused the address is not worked around; only one without the command is.
  it('falls back to a browser window when the host has no command to open a page', async () => {
    const { page, host } = await openApp(context(), { answers: { open_external_url: { error: 'Command open_external_url not found' } } });
    const served = (route: import('playwright-core').Route) => route.fulfill({ contentType: 'text/html', body: '<p>privacy</p>' });
    await context().route('https://terravo.test/**', served);
    try {
      const popup = page.waitForEvent('popup');
      await page.getByTestId('welcome-privacy').click();
      const opened = await popup;
      await opened.waitForLoadState();
      expect(opened.url()).toBe('https://terravo.test/privacy');
      expect(await opened.evaluate(() => [window.opener, document.referrer])).toEqual([null, '']);
      expect(await host.calls('open_external_url')).toHaveLength(1);
      expect(page.url()).toBe(new URL(page.url()).origin + '/');
    } finally {
      await context().unroute('https://terravo.test/**', served);
    }
  });

  it('the menu works on the welcome page; in Arabic the texts switch at once and the agreement runs right-to-left', async () => {
    const { page } = await openApp(context());
    await chooseFromSubmenu(page, 'language', 'menu-lang-ar');
    const title = await page.locator('.welcome-title').innerText();
    expect(title).not.toContain('Go Anywhere');
    expect(await page.locator('.welcome-agree').evaluate((e) => getComputedStyle(e).direction)).toBe('rtl');
    const [box, text] = [await page.getByTestId('welcome-checkbox').boundingBox(), await page.locator('.welcome-agree__text').boundingBox()];
    expect(box!.x).toBeGreaterThan(text!.x);
    const [left, right] = [await page.locator('.welcome-left').boundingBox(), await page.locator('.welcome-right').boundingBox()];
    expect(left!.x).toBeGreaterThan(right!.x);
  });

  it('nothing is stored: after a restart the page is back with the box unticked', async () => {
    const { page } = await openApp(context());
    await page.getByTestId('welcome-checkbox').click();
    await page.getByTestId('welcome-start').click();
    await page.getByTestId('main-area').waitFor();
    await page.reload();
    await page.getByTestId('welcome-page').waitFor();
    expect([await ticked(page), await startEnabled(page)]).toEqual(['false', false]);
    expect(await page.evaluate(() => Object.keys(localStorage))).not.toContain('welcome');
  });
});
