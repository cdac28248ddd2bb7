import assert from 'node:assert/strict';
import { after, describe, it } from 'node:test';
import { By } from 'selenium-webdriver';
import { launch, sleep } from './harness.mjs';

const shots = 'build/screenshots';

async function click(app, testId) {
  await app.driver.findElement(By.css(`[data-testid="${testId}"]`)).click();
}

async function enterMainScreen(app) {
  await click(app, 'welcome-checkbox');
  await click(app, 'welcome-start');
  await app.waitFor(() => app.eval('return !document.querySelector(\'[data-testid="welcome-page"]\')'), 5000, 'main screen');
}

const maximized = async (app) => (await app.invoke('plugin:window|is_maximized', { label: 'main' })).ok;

describe('the app window and its frame', () => {
  let app;
  after(async () => app?.quit());

  it('is shown after the first frame and dragging the title bar asks the host to move it', async () => {
    app = await launch();
    await app.waitFor(async () => (await app.invoke('plugin:window|is_visible', { label: 'main' })).ok, 5000, 'visible');
    assert.match(app.hostLog(), /command plugin:window\|show/);
    await app.screenshot(`${shots}/e2e-welcome-light.png`);
    const bar = await app.driver.findElement(By.css('[data-testid="titlebar"]'));
    await app.driver.actions().move({ origin: bar, x: -200, y: 0 }).press().move({ origin: bar, x: -150, y: 5 }).release().perform();
    await app.waitFor(() => /command plugin:window\|start_dragging/.test(app.hostLog()), 3000, 'start_dragging');
  });

  it('maximises and restores the real window from the button and by double-click', async () => {
    await enterMainScreen(app);
    assert.equal(await maximized(app), false);
    await click(app, 'win-maximize');
    await app.waitFor(() => maximized(app), 3000, 'maximised');
    const bar = await app.driver.findElement(By.css('[data-testid="titlebar"]'));
    await app.driver.actions().doubleClick(bar).perform();
    await app.waitFor(async () => !(await maximized(app)), 3000, 'restored');
    await app.screenshot(`${shots}/e2e-main-light.png`);
  });

  it('shows dark and Arabic, and keeps the language across a restart', async () => {
    await app.eval(`window.__terravoStores.settingsStore.getState().setTheme('dark')`);
    await app.screenshot(`${shots}/e2e-main-dark.png`);
    await app.eval(`window.__terravoStores.settingsStore.getState().setLanguage('ar')`);
    // The Arabic table is loaded on demand before the page turns.
    const rootIs = async (want) => JSON.stringify(await app.eval('return [document.documentElement.dir, document.documentElement.lang]')) === JSON.stringify(want);
    await app.waitFor(() => rootIs(['rtl', 'ar']), 10_000, 'the page in Arabic');
    await app.screenshot(`${shots}/e2e-main-arabic.png`);
    const home = app.home;
    await app.quit();
    app = await launch({ home });
    const stored = JSON.parse(await app.eval(`return localStorage.getItem('gps_settings')`));
    assert.equal(stored.general?.language ?? stored.language, 'ar');
    assert.deepEqual(await app.eval('return [document.documentElement.dir, document.documentElement.lang]'), ['rtl', 'ar']);
    await app.screenshot(`${shots}/e2e-welcome-arabic.png`);
  });

  it('ends the process when the close button is pressed', async () => {
    assert.equal(app.isRunning(), true);
    // The window goes away while the click is still being answered.
    await click(app, 'win-close').catch(() => {});
    const end = Date.now() + 5000;
    while (app.isRunning() && Date.now() < end) await sleep(100);
    assert.equal(app.isRunning(), false);
  });
});
