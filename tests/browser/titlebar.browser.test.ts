import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { chooseFromSubmenu, openApp, openSubmenu, settingsRecord, settled, storeState, useBrowser, useContext } from './browser';

const browser = useBrowser();
const context = useContext(browser);

const box = async (page: Page, testId: string) => (await page.getByTestId(testId).boundingBox())!;

const menuEntries = (page: Page) =>
  page.$$eval('[data-testid="titlebar-menu"] > *', (els) =>
    els.map((e) => (e.getAttribute('role') === 'separator' ? '—' : (e.querySelector('[data-testid]') ?? e).getAttribute('data-testid'))),
  );

describe('title bar menu', () => {
  it('opens under its button with the eight entries in order, and closes on a press outside', async () => {
    const { page } = await openApp(context());
    await page.getByTestId('titlebar-menu-btn').click();
    await settled(page, 'titlebar-menu');
    expect(await menuEntries(page)).toEqual(['menu-language', 'menu-theme', '—', 'menu-settings', 'menu-app-settings', '—', 'menu-check-update', 'menu-about']);
    expect(await page.getByTestId('titlebar-menu').innerText()).toMatch(/Language\s+Appearance\s+Settings\s+App Settings\s+Check for Updates\s+About/);

    const [button, menu] = [await box(page, 'titlebar-menu-btn'), await box(page, 'titlebar-menu')];
    expect(Math.round(menu.x + menu.width)).toBe(Math.round(button.x + button.width));
    expect(menu.y).toBeGreaterThanOrEqual(button.y + button.height);
    expect(menu.width).toBeGreaterThanOrEqual(180);
    expect(await page.getByTestId('titlebar-menu-btn').getAttribute('class')).toContain('titlebar-btn--active');

    await page.mouse.click(300, 300);
    expect(await page.getByTestId('titlebar-menu').count()).toBe(0);
  });

  it('submenus open to the left, 4 px above their entry; pointing at one closes the other', async () => {
    const { page } = await openApp(context());
    await openSubmenu(page, 'language');
    const [menu, entry, sub] = [await box(page, 'titlebar-menu'), await box(page, 'menu-language'), await box(page, 'submenu-language')];
    expect(sub.x + sub.width).toBeLessThanOrEqual(menu.x);
    expect(Math.round(entry.y - sub.y)).toBe(4);
    expect(sub.width).toBeGreaterThanOrEqual(170);
    expect(sub.height).toBeLessThanOrEqual(360);
    expect(await page.getByTestId('submenu-language').innerText()).toMatch(/^English\s+日本語\s+한국어\s+Español\s+Português\s+Français\s+Deutsch\s+Русский\s+العربية\s+Tiếng Việt\s+ไทย$/);
    expect(await page.getByTestId('menu-lang-en').getAttribute('aria-checked')).toBe('true');

    await page.getByTestId('menu-theme').hover();
    expect(await page.getByTestId('submenu-language').count()).toBe(0);
    expect(await page.getByTestId('submenu-theme').count()).toBe(1);
  });

  it('a submenu closes 150 ms after the pointer leaves it, and stays when the pointer comes into it', async () => {
    // The clock belongs to the whole context: this test gets one of its own.
    const timed = await browser().newContext({ viewport: { width: 1200, height: 700 } });
    try {
      await timed.clock.install();
      const { page: app } = await openApp(timed);
      await openSubmenu(app, 'theme');
      // From here on no page timer fires unless the test lets time pass.
      await app.clock.pauseAt(Date.now() + 60_000);
      const entry = await box(app, 'menu-theme');
      const sub = await box(app, 'submenu-theme');
      // Leave the entry towards the submenu, and into it.
      await app.mouse.move(entry.x + 2, entry.y + entry.height / 2);
      await app.mouse.move(sub.x + sub.width - 10, sub.y + 20);
      await app.clock.runFor(500);
      expect(await app.getByTestId('submenu-theme').count()).toBe(1);
      // Out of the submenu, away from the menu.
      await app.mouse.move(sub.x + sub.width / 2, sub.y + sub.height + 80);
      await app.clock.runFor(149);
      expect(await app.getByTestId('submenu-theme').count()).toBe(1);
      await app.clock.runFor(2);
      await expect.poll(() => app.getByTestId('submenu-theme').count()).toBe(0);
      expect(await app.getByTestId('titlebar-menu').count()).toBe(1);
    } finally {
      await timed.close();
    }
  });

  it('choosing a language switches the UI and closes the menu; in Arabic entries run right-to-left and the bar stays left-to-right', async () => {
    const { page } = await openApp(context());
    const ltrMenu = await (async () => {
      await page.getByTestId('titlebar-menu-btn').click();
      await settled(page, 'titlebar-menu');
      const b = await box(page, 'titlebar-menu');
      await page.getByTestId('titlebar-menu-btn').click();
      return b;
    })();
    await chooseFromSubmenu(page, 'language', 'menu-lang-ar');
    expect(await page.getByTestId('titlebar-menu').count()).toBe(0);
    expect(await page.evaluate(() => [document.documentElement.dir, document.documentElement.lang])).toEqual(['rtl', 'ar']);
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('gps_settings')))!).language).toBe('ar');

    // The bar keeps its order: name at the left, menu and window buttons at the right.
    const [brand, menuBtn, close] = [await page.locator('.titlebar-brand').boundingBox(), await box(page, 'titlebar-menu-btn'), await box(page, 'win-close')];
    expect(brand!.x).toBeLessThan(menuBtn.x);
    expect(menuBtn.x).toBeLessThan(close.x);

    await openSubmenu(page, 'language');
    const rtlMenu = await box(page, 'titlebar-menu');
    expect(rtlMenu).toEqual(ltrMenu);
    expect((await box(page, 'submenu-language')).x + (await box(page, 'submenu-language')).width).toBeLessThanOrEqual(rtlMenu.x);
    const entry = page.getByTestId('menu-language');
    const [icon, label] = [await entry.locator('.titlebar-menu__icon').boundingBox(), await entry.locator('.titlebar-menu__label').boundingBox()];
    expect(icon!.x).toBeGreaterThan(label!.x);
    expect(await entry.locator('.titlebar-menu__arrow').evaluate((e) => getComputedStyle(e).transform)).toBe('matrix(-1, 0, 0, 1, 0, 0)');
    const ar = page.getByTestId('menu-lang-ar');
    expect(await ar.getAttribute('aria-checked')).toBe('true');
    const [check, name] = [await ar.locator('.titlebar-menu__check').boundingBox(), await ar.locator('.titlebar-menu__label').boundingBox()];
    expect(check!.x).toBeLessThan(name!.x);
  });

  it('App Settings opens its dialog; About shows the version and opens its four links through the host', async () => {
    const { page, host } = await openApp(context());
    await page.getByTestId('titlebar-menu-btn').click();
    await page.getByTestId('menu-app-settings').click();
    await page.getByTestId('app-settings-dialog').waitFor();
    await page.getByTestId('app-settings-dialog-close').click();

    await page.getByTestId('titlebar-menu-btn').click();
    await page.getByTestId('menu-about').click();
    const about = page.getByTestId('about-dialog');
    expect(await about.innerText()).toContain('Version 1.0.0');
    for (const id of ['privacy', 'terms', 'website', 'contact']) await page.getByTestId(`about-link-${id}`).click();
    expect((await host.calls('open_external_url')).map((c) => c.args.url)).toEqual([
      'https://terravo.test/privacy',
      'https://terravo.test/terms',
      'https://terravo.test/',
      'https://terravo.test/contact',
    ]);
    expect(page.url()).toBe(new URL(page.url()).origin + '/');
    await page.mouse.click(20, 300); // the backdrop
    expect(await about.count()).toBe(0);
    expect(await storeState(page, 'modalCounter', 'count')).toBe(0);
  });
});

describe('window buttons', () => {
  it('maximise/restore by button and by double-click on the bar, not on a button; minimise, close, drag', async () => {
    const { page, host } = await openApp(context());
    const label = () => page.getByTestId('win-maximize').getAttribute('aria-label');
    expect(await label()).toBe('Maximize');

    await page.getByTestId('win-maximize').click();
    await expect.poll(label).toBe('Restore');
    expect(await host.maximized()).toBe(true);

    await host.clearCalls();
    await page.getByTestId('titlebar-menu-btn').dblclick();
    await page.getByTestId('win-minimize').dblclick();
    expect(await host.maximized()).toBe(true);
    expect(await host.commands()).toEqual(['plugin:window|minimize', 'plugin:window|minimize']);

    const bar = await box(page, 'titlebar');
    await page.mouse.dblclick(bar.x + 400, bar.y + bar.height / 2);
    await expect.poll(label).toBe('Maximize');
    expect(await host.maximized()).toBe(false);

    await host.clearCalls();
    await page.mouse.move(bar.x + 500, bar.y + 20);
    await page.mouse.down();
    await page.mouse.up();
    await page.getByTestId('win-close').click();
    expect((await host.calls()).map((c) => [c.cmd, c.args])).toEqual([
      ['plugin:window|start_dragging', { label: 'main' }],
      ['plugin:window|close', { label: 'main' }],
    ]);
  });

  it('while a modal is open the buttons ignore the pointer at half opacity, and the bar still drags', async () => {
    const { page, host } = await openApp(context());
    await page.getByTestId('titlebar-menu-btn').click();
    await page.getByTestId('menu-check-update').click();
    await page.getByTestId('update-dialog').waitFor();

    const opacity = (id: string) => page.getByTestId(id).evaluate((e) => getComputedStyle(e).opacity);
    await expect.poll(() => opacity('titlebar-end')).toBe('0.5');
    await expect.poll(() => opacity('win-controls')).toBe('0.5');
    await host.clearCalls();
    for (const id of ['titlebar-menu-btn', 'titlebar-feedback-btn', 'win-minimize', 'win-maximize', 'win-close']) {
      const b = await box(page, id);
      await page.mouse.click(b.x + b.width / 2, b.y + b.height / 2);
    }
    expect(await page.getByTestId('titlebar-menu').count()).toBe(0);
    // Presses on the inert buttons land on the bar, which drags.
    const bar = await box(page, 'titlebar');
    await page.mouse.move(bar.x + 400, bar.y + 20);
    await page.mouse.down();
    await page.mouse.up();
    const cmds = await host.commands();
    expect(cmds.filter((c) => c !== 'plugin:window|start_dragging')).toEqual([]);
    expect(cmds.length).toBeGreaterThan(0);

    await page.getByTestId('update-close').click();
    await expect.poll(() => opacity('titlebar-end')).toBe('1');
  });

  it('macOS: no window buttons, the name centred over the bar', async () => {
    const mac = await browser().newContext({
      viewport: { width: 1200, height: 700 },
      userAgent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15 (KHTML, like Gecko)',
    });
    try {
      const { page, host } = await openApp(mac, { storage: settingsRecord('ar') });
      expect(await page.getByTestId('win-controls').count()).toBe(0);
      const brand = (await page.locator('.titlebar-brand').boundingBox())!;
      expect(Math.abs(brand.x + brand.width / 2 - 600)).toBeLessThan(1);
      expect(await host.calls('plugin:window|is_maximized')).toEqual([]);
    } finally {
      await mac.close();
    }
  });
});
