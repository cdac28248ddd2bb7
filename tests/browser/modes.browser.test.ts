import { describe, expect, it } from 'vitest';
import { openApp, settingsRecord, startMainScreen, storeState, useBrowser, useContext, withStore } from './browser';

const browser = useBrowser();
const context = useContext(browser);

async function mainScreen() {
  const app = await openApp(context());
  await startMainScreen(app.page);
  return app;
}

const mode = (page: import('playwright-core').Page) => storeState<string>(page, 'simulationStore', 'mode');

describe('mode switcher', () => {
  it('switches at once while nothing runs, and the pill comes to rest on the active button', async () => {
    const { page } = await mainScreen();
    await page.getByTestId('mode-route').click();
    expect(await mode(page)).toBe('route');
    await expect.poll(() => page.getByTestId('confirm-prompt').count()).toBe(0);
    await expect
      .poll(async () => {
        const pill = await page.locator('.mode-switcher__pill').boundingBox();
        const button = await page.getByTestId('mode-route').boundingBox();
        return Math.round(pill!.x - button!.x);
      })
      .toBe(0);
    expect(await page.getByTestId('mode-route').getAttribute('aria-selected')).toBe('true');

    // A switch to Arabic mirrors the row; the pill goes with its button.
    await withStore(page, 'settingsStore', "(s) => s.setLanguage('ar')");
    await expect.poll(() => page.evaluate(() => document.documentElement.dir)).toBe('rtl');
    const pill = (await page.locator('.mode-switcher__pill').boundingBox())!;
    const button = (await page.getByTestId('mode-route').boundingBox())!;
    expect(Math.round(pill.x - button.x)).toBe(0);
  });

  it('asks before stopping a running simulation; Cancel keeps mode and run, Confirm switches', async () => {
    const { page } = await mainScreen();
    await withStore(page, 'simulationStore', '(s) => s.update({ isRouteSimulating: true })');

    await page.getByTestId('mode-teleport').click(); // the active one: no question
    expect(await page.getByTestId('confirm-prompt').count()).toBe(0);

    await page.getByTestId('mode-joystick').click();
    await expect.poll(() => page.getByTestId('confirm-prompt').textContent()).toContain('Stop the current simulation?');
    await page.getByTestId('confirm-cancel').click();
    expect(await mode(page)).toBe('teleport');
    expect(await storeState(page, 'simulationStore', 'isRouteSimulating')).toBe(true);
    expect(await page.getByTestId('confirm-prompt').count()).toBe(0);

    await page.getByTestId('mode-joystick').click();
    await page.getByTestId('confirm-ok').click();
    await expect.poll(() => mode(page)).toBe('joystick');
  });

  it('a second question replaces the open one, whose action then never happens', async () => {
    const { page } = await mainScreen();
    await withStore(page, 'simulationStore', '(s) => s.update({ isMultiTeleportNavigating: true })');
    await page.getByTestId('mode-route').click();
    await page.getByTestId('confirm-prompt').waitFor();
    // The prompt has no backdrop: the switcher stays usable and asks anew.
    await page.getByTestId('mode-multiRoute').click();
    await page.getByTestId('confirm-ok').click();
    await expect.poll(() => mode(page)).toBe('multiRoute');
    await page.waitForTimeout(100);
    expect(await mode(page)).toBe('multiRoute');
    expect(await page.getByTestId('confirm-prompt').count()).toBe(0);
  });

  it('zoom buttons change the map zoom within 1..20 and the crosshair centres on the position', async () => {
    const { page } = await mainScreen();
    await page.getByTestId('zoom-in').click();
    expect(await storeState(page, 'simulationStore', 'map.zoom')).toBe(14);
    await withStore(page, 'simulationStore', '(s) => { s.setZoom(20); s.setSimulatedMarker({ lat: 35.6, lng: 139.7 }); }');
    await page.getByTestId('zoom-in').click();
    expect(await storeState(page, 'simulationStore', 'map.zoom')).toBe(20);
    await page.getByTestId('zoom-centre').click();
    expect(await storeState(page, 'simulationStore', 'map.center')).toEqual({ lat: 35.6, lng: 139.7 });
  });
});

describe('main area layout', () => {
  /** Where each placement puts a 100 × 40 panel: distances from the main area's edges. */
  const placements = (page: import('playwright-core').Page) =>
    page.evaluate(() => {
      const area = document.querySelector('[data-testid="main-area"]')!;
      const a = area.getBoundingClientRect();
      const place = (className: string) => {
        const el = document.createElement('div');
        el.className = `frame-slot ${className}`;
        el.style.cssText += 'width:100px;min-height:40px';
        area.append(el);
        const r = el.getBoundingClientRect();
        el.remove();
        return { top: r.top - a.top, left: r.left - a.left, right: a.right - r.right, bottom: a.bottom - r.bottom };
      };
      const rect = (testId: string) => {
        const r = document.querySelector(`[data-testid="${testId}"]`)!.getBoundingClientRect();
        return { top: r.top - a.top, left: r.left - a.left, right: a.right - r.right, bottom: a.bottom - r.bottom };
      };
      return {
        side: place('frame-side'),
        tall: place('frame-side frame-side--tall'),
        bottomStart: place('frame-bottom-start'),
        switcher: rect('mode-switcher'),
        zoom: rect('zoom-control'),
      };
    });

  it.each([
    ['en', 'left', 'right'],
    ['ar', 'right', 'left'],
  ] as const)('%s: panels at the %s, mode switcher and zoom at the %s', async (language, start, end) => {
    const { page } = await openApp(context(), { storage: settingsRecord(language) });
    await startMainScreen(page);
    const p = await placements(page);
    expect([p.side.top, p.side[start]]).toEqual([75, 25]);
    expect([p.tall.top, p.tall[start], p.tall.bottom]).toEqual([75, 25, 30]);
    expect([p.bottomStart.bottom, p.bottomStart[start]]).toEqual([25, 25]);
    expect([p.switcher.top, p.switcher[end]]).toEqual([25, 25]);
    expect([p.zoom.bottom, p.zoom[end]]).toEqual([25, 25]);
  });
});
