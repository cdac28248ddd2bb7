import { readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it, vi } from 'vitest';
import { openApp, settingsRecord, startMainScreen, storeState, useBrowser, useContext } from './browser';

vi.setConfig({ testTimeout: 90_000 });

const browser = useBrowser();
const context = useContext(browser);

const fixture = (name: string) => readFileSync(new URL(`../../ui/simulation/gpx/import/fixtures/${name}`, import.meta.url));
const file = (name: string) => ({ name, mimeType: 'application/gpx+xml', buffer: fixture(name) });
const sim = <T>(page: Page, pick: string) => storeState<T>(page, 'simulationStore', pick);

async function mainScreen(language = 'en'): Promise<Page> {
  const { page } = await openApp(context(), { storage: settingsRecord(language) });
  await startMainScreen(page);
  await page.getByTestId('map-controls').waitFor({ timeout: 30_000 });
  return page;
}

/** Drops a file on the map as the window manager would hand it over. */
async function drop(page: Page, name: string) {
  const text = fixture(name).toString('utf8');
  await page.evaluate(
    ([text, name]) => {
      const data = new DataTransfer();
      data.items.add(new File([text], name, { type: 'application/gpx+xml' }));
      const target = document.querySelector('[data-testid="map-view"]')!;
      target.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
      target.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    },
    [text, name],
  );
}

describe('importing GPX files', () => {
  it('the route panel\'s Import GPX runs the track: A and B its ends, titled with its name, the slider a replay rate', async () => {
    const page = await mainScreen();
    await page.getByTestId('mode-route').click();
    await page.getByTestId('route-import-input').setInputFiles(file('walk-1.1.gpx'));
    await expect.poll(() => page.getByTestId('route-title').innerText()).toBe('Park loop');
    expect(await page.getByTestId('route-panel').getAttribute('data-status')).toBe('preview');
    expect(await page.getByTestId('route-a-coords').innerText()).toBe('39.900000, 116.400000');
    expect(await page.getByTestId('route-b-coords').innerText()).toBe('39.902000, 116.401000');
    expect(await sim(page, 'routePath')).toHaveLength(4);
    expect(await page.getByTestId('route-speed-text').innerText()).toBe('Replay rate: 1.0×');
    await page.getByTestId('route-speed').fill('10');
    expect(await page.getByTestId('route-speed-text').innerText()).toBe('Replay rate: 10.0×');
    expect(await page.getByTestId('route-bookmark-path').isDisabled()).toBe(true);
    await page.getByTestId('route-recorded-timing').click();
    expect(await page.getByTestId('route-speed-text').innerText()).toMatch(/^Speed: /);
  });

  it('a file dropped on the window reaches route mode; a file of several tracks asks which first', async () => {
    const page = await mainScreen();
    expect(await sim(page, 'mode')).toBe('teleport');
    await drop(page, 'segments.gpx');
    await page.getByTestId('gpx-import-choose').waitFor();
    expect(await page.getByTestId('gpx-import-line').allInnerTexts()).toEqual([
      expect.stringMatching(/^Day one, segment 1\n2 points · 0\.11 km · 01:00$/),
      expect.stringMatching(/^Day one, segment 2\n/),
      expect.stringMatching(/^Track 2\n/),
    ]);
    await page.getByTestId('gpx-import-join').click();
    await expect.poll(() => sim(page, 'mode')).toBe('route');
    await expect.poll(() => page.getByTestId('route-title').innerText()).toBe('Day one');
    expect(await sim(page, 'routeEndPoint')).toEqual({ lat: 10.005, lng: 20 });
  });

  it('waypoints from the bookmarks panel go to the multi-point mode the user picks', async () => {
    const page = await mainScreen();
    await page.getByTestId('map-bookmarks-btn').click();
    await page.getByTestId('bookmark-import-input').setInputFiles(file('places.gpx'));
    await page.getByTestId('gpx-import-waypoints').waitFor();
    expect(await page.getByTestId('bookmark-panel').count()).toBe(0);
    await page.getByTestId('gpx-import-multiRoute').click();
    await expect.poll(() => sim(page, 'mode')).toBe('multiRoute');
    expect(await sim(page, 'routePoints')).toEqual([
      { lat: 35.6586, lng: 139.7454 },
      { lat: 35.7101, lng: 139.8107 },
      { lat: 35.6764, lng: 139.6993 },
    ]);
    await page.getByTestId('multi-route-point-2').waitFor();
  });

  it.each([
    ['mode-multiTeleport', 'mt-import-input', 'gpx-import-multiTeleport', 'mt-row-2'],
    ['mode-multiRoute', 'multi-route-import-input', 'gpx-import-multiRoute', 'multi-route-point-2'],
  ])('%s: the panel\'s own Import GPX fills its list', async (modeButton, input, choice, lastRow) => {
    const page = await mainScreen();
    await page.getByTestId(modeButton).click();
    await page.getByTestId(input).setInputFiles(file('places.gpx'));
    await page.getByTestId(choice).click();
    await page.getByTestId(lastRow).waitFor();
    expect(await sim(page, 'routePoints')).toHaveLength(3);
  });

  it.each([
    ['en', 'not-gpx.gpx', 'The file is XML, but not GPX.'],
    ['en', 'entity-expansion.gpx', 'The file declares a DTD or entities of its own. For safety, such files are not read.'],
    ['ar', 'not-xml.gpx', 'الملف ليس XML، لذا فهو ليس ملف GPX.'],
    ['ar', 'latitude-95.gpx', 'يحتوي الملف على إحداثيات ليست أرقامًا أو تقع خارج \u2066±90°\u2069 لخط العرض أو \u2066±180°\u2069 لخط الطول.'],
  ])('%s: %s gets its one message and changes nothing', async (language, name, message) => {
    const page = await mainScreen(language);
    await drop(page, name);
    await page.getByTestId('gpx-import-error').waitFor();
    expect(await page.getByTestId('gpx-import-error').innerText()).toBe(message);
    if (language === 'ar') expect(await page.getByTestId('gpx-import-dialog').locator('[dir="rtl"]').count()).toBe(1);
    await page.getByTestId('gpx-import-ok').click();
    expect(await page.getByTestId('gpx-import-dialog').count()).toBe(0);
    expect(await sim(page, 'mode')).toBe('teleport');
  });
});
