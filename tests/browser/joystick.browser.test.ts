import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { openApp, startMainScreen, storeState, useBrowser, useContext, withStore } from './browser';

const browser = useBrowser();
const context = useContext(browser);
const shots = 'build/screenshots';

type Rgba = [number, number, number, number];

async function mainScreen(storage: Record<string, string> = {}, ctx = context()) {
  const app = await openApp(ctx, { storage });
  await startMainScreen(app.page);
  await app.page.getByTestId('joystick-pad').waitFor();
  // The loading overlay lies over the panels until the map has drawn.
  await app.page.getByTestId('map-loading').waitFor({ state: 'detached', timeout: 60_000 });
  return app;
}

const settings = (theme: string, size?: number) => ({
  gps_settings: JSON.stringify({ theme, language: 'en', ...(size ? { joystick: { size, rotationSensitivity: 1 } } : {}) }),
});

/** The canvas pixel at (x, y) CSS px from the pad centre. */
const pixel = (page: Page, x: number, y: number) =>
  page.getByTestId('joystick-canvas').evaluate(
    (c: HTMLCanvasElement, [px, py]) => {
      const k = c.width / c.getBoundingClientRect().width;
      const d = c.getContext('2d')!.getImageData(Math.round((c.width / k / 2 + px) * k), Math.round((c.height / k / 2 + py) * k), 1, 1).data;
      return [...d] as [number, number, number, number];
    },
    [x, y] as const,
  ) as Promise<Rgba>;

/** Moves the pointer to (x, y) CSS px from the pad centre. */
async function pointAt(page: Page, x: number, y: number) {
  const box = (await page.getByTestId('joystick-canvas').boundingBox())!;
  await page.mouse.move(box.x + box.width / 2 + x, box.y + box.height / 2 + y);
}

/** Counts "joystick-move" notifications from now on. */
const countSteps = (page: Page) =>
  page.evaluate(() => {
    const w = window as unknown as { __steps: number };
    w.__steps = 0;
    window.addEventListener('joystick-move', () => w.__steps++);
  });
const steps = (page: Page) => page.evaluate(() => (window as unknown as { __steps: number }).__steps);

const tip = (page: Page) => page.getByTestId('joystick-pad').getByRole('tooltip');
const heading = (page: Page) => storeState<number>(page, 'simulationStore', 'joystickHeading');
const position = (page: Page) => storeState<{ lat: number; lng: number }>(page, 'simulationStore', 'map.simulatedMarker');

describe('joystick keys', () => {
  it('"w" held walks north at the joystick speed, the store gets it after the release; keys typed in the search box move nothing', async () => {
    const { page, host } = await mainScreen();
    await page.evaluate(() => {
      const stores = (window as unknown as { __terravoStores: Record<string, { setState(p: unknown): void }> }).__terravoStores;
      stores.deviceStore.setState({ connectedDevices: [{ udid: 'u1', name: 'iPhone', connectionType: 'USB' }] });
    });
    await withStore(page, 'simulationStore', '(s) => s.setSpeed(10)');
    const start = await position(page);
    await host.clearCalls();

    await page.evaluate(() => {
      const w = window as unknown as { __held: number[] };
      w.__held = [];
      for (const type of ['keydown', 'keyup']) window.addEventListener(type, (e) => w.__held.push(e.timeStamp));
    });
    await page.keyboard.down('w');
    await page.waitForTimeout(1000);
    await page.keyboard.up('w');
    const [down, up] = await page.evaluate(() => (window as unknown as { __held: number[] }).__held);
    const heldSeconds = (up - down) / 1000;
    // A page starved of frames may write the store during the hold too: read it once the walk has settled.
    await page.waitForTimeout(600);
    const end = await position(page);
    const metres = (end.lat - start.lat) * 111320;
    expect(metres / (10 * heldSeconds)).toBeGreaterThan(0.8);
    expect(metres / (10 * heldSeconds)).toBeLessThan(1.2);
    expect(end.lng).toBe(start.lng);
    const sent = await host.calls('location_set_async');
    const times = sent.map((c) => c.at);
    for (let i = 1; i < times.length; i++) expect(times[i] - times[i - 1]).toBeGreaterThanOrEqual(99);
    expect(sent.at(-1)!.args).toMatchObject({ udid: 'u1', latitude: end.lat, longitude: end.lng });

    await page.getByTestId('place-search-input').click();
    await countSteps(page);
    const h = await heading(page);
    for (const key of ['w', 'a', 'ArrowUp', 'ArrowLeft', 'd']) {
      await page.keyboard.down(key);
      await page.waitForTimeout(100);
      await page.keyboard.up(key);
    }
    expect(await steps(page)).toBe(0);
    expect(await heading(page)).toBe(h);
    // The arrows moved the caret back to the start.
    expect(await page.getByTestId('place-search-input').inputValue()).toBe('dwa');
  });

  it('a held key lights its sector over the hovered one; losing focus lets go of it', async () => {
    const { page } = await mainScreen();
    await pointAt(page, 0, 30);
    await expect.poll(() => page.getByTestId('joystick-pad').getAttribute('data-lit')).toBe('down');
    await page.keyboard.down('ArrowLeft');
    await expect.poll(() => page.getByTestId('joystick-pad').getAttribute('data-lit')).toBe('left');
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await expect.poll(() => page.getByTestId('joystick-pad').getAttribute('data-lit')).toBe('');
    const h = await heading(page);
    await page.waitForTimeout(200);
    expect(await heading(page)).toBe(h);
    await page.keyboard.up('ArrowLeft');
  });
});

describe('joystick pad', () => {
  it('hover lights a sector with its tooltip; clicks step, turn and toggle auto-walk', async () => {
    const { page } = await mainScreen();
    const idle = await pixel(page, 0, -40);
    await pointAt(page, 0, -30);
    await expect.poll(() => tip(page).textContent()).toBe('Forward');
    // The highlight has eased in: the sector is tinted, the others are not.
    await expect.poll(async () => (await pixel(page, 0, -40)).join()).not.toBe(idle.join());
    expect((await pixel(page, 0, 40)).join()).toBe((await pixel(page, 40 * Math.SQRT1_2 - 30, 10)).join());

    for (const [x, y, label] of [
      [30, 0, 'Turn Right'],
      [0, 30, 'Backward'],
      [-30, 0, 'Turn Left'],
      [0, 0, 'Start'],
    ] as const) {
      await pointAt(page, x, y);
      await expect.poll(() => tip(page).textContent()).toBe(label);
    }
    await page.mouse.click(...(await centre(page)));
    expect(await storeState(page, 'simulationStore', 'isAutoMoving')).toBe(true);
    await expect.poll(() => tip(page).textContent()).toBe('Pause');
    await page.mouse.click(...(await centre(page)));
    expect(await storeState(page, 'simulationStore', 'isAutoMoving')).toBe(false);

    await pointAt(page, 80, 0);
    await expect.poll(() => tip(page).count()).toBe(0);

    const h = await heading(page);
    await pointAt(page, 30, 0);
    await page.mouse.down();
    await page.mouse.up();
    expect(await heading(page)).toBeCloseTo(h + Math.PI / 180, 10);
  });

  it('the heading dot drags with the pointer anywhere in the window; a ring press points there at once', async () => {
    const { page } = await mainScreen();
    await withStore(page, 'simulationStore', '(s) => s.setJoystickHeading(0)');
    await pointAt(page, 0, -54.6);
    await page.mouse.down();
    await pointAt(page, 200, 0); // far outside the pad, due east of its centre
    await page.mouse.up();
    expect(await heading(page)).toBeCloseTo(Math.PI / 2, 2);
    // The click that ends the drag does nothing.
    expect(await storeState(page, 'simulationStore', 'isAutoMoving')).toBe(false);

    await pointAt(page, 0, 58);
    await page.mouse.down();
    await page.mouse.up();
    expect(await heading(page)).toBeCloseTo(Math.PI, 2);
  });

  it.each([
    ['dark', 130, [0x1e, 0x21, 0x30], [0x4d, 0xd0, 0xe1]],
    ['light', 130, [0xff, 0xff, 0xff], [0x21, 0x96, 0xf3]],
    ['dark', 180, [0x1e, 0x21, 0x30], [0x4d, 0xd0, 0xe1]],
    ['light', 90, [0xff, 0xff, 0xff], [0x21, 0x96, 0xf3]],
  ] as const)('%s theme at %d px: disc and heading dot in the theme colours, sharp at a density of 2', async (theme, size, disc, dot) => {
    const ctx = await browser().newContext({ viewport: { width: 1200, height: 700 }, deviceScaleFactor: 2 });
    try {
      const { page } = await mainScreen(settings(theme, size), ctx);
      const canvas = page.getByTestId('joystick-canvas');
      expect(await canvas.evaluate((c: HTMLCanvasElement) => [c.width, c.getBoundingClientRect().width])).toEqual([size * 2, size]);
      const k = size / 130;
      expect((await pixel(page, 0, 40 * k)).slice(0, 3)).toEqual(disc);
      expect((await pixel(page, 0, -54.6 * k)).slice(0, 3)).toEqual(dot);
      mkdirSync(shots, { recursive: true });
      await page.getByTestId('joystick-pad').screenshot({ path: `${shots}/joystick-pad-${theme}-${size}.png` });
    } finally {
      await ctx.close();
    }
  });

  it('follows a theme change while shown', async () => {
    const { page } = await mainScreen(settings('dark'));
    expect((await pixel(page, 0, 40)).slice(0, 3)).toEqual([0x1e, 0x21, 0x30]);
    await withStore(page, 'settingsStore', "(s) => s.setTheme('light')");
    await expect.poll(async () => (await pixel(page, 0, 40)).slice(0, 3)).toEqual([0xff, 0xff, 0xff]);
  });
});

describe('auto-walk across modes', () => {
  it('stops while another mode hides the pad, and resumes without a click when it comes back', async () => {
    const { page } = await mainScreen();
    await page.getByTestId('mode-joystick').click();
    await page.mouse.click(...(await centre(page)));
    await countSteps(page);
    await expect.poll(() => steps(page)).toBeGreaterThan(10);
    const start = await position(page);

    await page.getByTestId('mode-route').click();
    expect(await page.getByTestId('joystick-pad').count()).toBe(0);
    // The walk so far reaches the store once it has paused.
    await expect.poll(() => position(page).then((p) => p.lat)).toBeGreaterThan(start.lat);
    const stopped = await steps(page);
    await page.waitForTimeout(300);
    expect(await steps(page)).toBe(stopped);
    expect(await storeState(page, 'simulationStore', 'isAutoMoving')).toBe(true);

    await page.getByTestId('mode-joystick').click();
    await expect.poll(() => steps(page)).toBeGreaterThan(stopped + 10);
  });
});

async function centre(page: Page): Promise<[number, number]> {
  const box = (await page.getByTestId('joystick-canvas').boundingBox())!;
  return [box.x + box.width / 2, box.y + box.height / 2];
}
