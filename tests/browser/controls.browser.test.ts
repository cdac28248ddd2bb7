import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { openApp, settingsRecord, settled, useBrowser, useContext } from './browser';

const browser = useBrowser();
const context = useContext(browser);

/** The knob's distance from the track's start edge, for a switch drawn with the app's own style sheet. */
function knobOffsets(page: Page) {
  return page.evaluate(() => {
    const measure = (size: string, on: boolean) => {
      const track = document.createElement('button');
      track.className = `switch switch--${size}${on ? ' switch--on' : ''}`;
      track.style.transition = 'none';
      const knob = document.createElement('span');
      knob.className = 'switch__knob';
      knob.style.transition = 'none';
      track.append(knob);
      document.body.append(track);
      const t = track.getBoundingClientRect();
      const k = knob.getBoundingClientRect();
      const rtl = getComputedStyle(track).direction === 'rtl';
      track.remove();
      return { w: t.width, h: t.height, knob: k.width, top: k.top - t.top, start: rtl ? t.right - k.right : k.left - t.left };
    };
    return {
      normalOff: measure('normal', false),
      normalOn: measure('normal', true),
      smallOff: measure('small', false),
      smallOn: measure('small', true),
    };
  });
}

describe('shared controls', () => {
  it.each(['en', 'ar'])('the switch in both sizes slides along the text direction (%s)', async (language) => {
    const { page } = await openApp(context(), { storage: settingsRecord(language) });
    expect(await knobOffsets(page)).toEqual({
      normalOff: { w: 40, h: 22, knob: 18, top: 2, start: 2 },
      normalOn: { w: 40, h: 22, knob: 18, top: 2, start: 20 },
      smallOff: { w: 32, h: 18, knob: 14, top: 2, start: 2 },
      smallOn: { w: 32, h: 18, knob: 14, top: 2, start: 14 },
    });
  });

  it('the modal dialog sits below the title bar, its close button top right in Arabic too', async () => {
    const { page } = await openApp(context(), { storage: settingsRecord('ar') });
    await page.getByTestId('titlebar-menu-btn').click();
    await page.getByTestId('menu-app-settings').click();
    await settled(page, 'app-settings-dialog');
    const [overlay, dialog, close] = await Promise.all(
      ['app-settings-dialog-backdrop', 'app-settings-dialog', 'app-settings-dialog-close'].map(async (id) => (await page.getByTestId(id).boundingBox())!),
    );
    expect([overlay.y, overlay.height]).toEqual([42, 700 - 42]);
    expect(dialog.width).toBe(420);
    // 12 px inside the box's 1 px border.
    expect(Math.round(close.y - dialog.y - 1)).toBe(12);
    expect(Math.round(dialog.x + dialog.width - 1 - (close.x + close.width))).toBe(12);
    expect(close.width).toBe(28);
    await page.getByTestId('app-settings-dialog-close').click();
    expect(await page.getByTestId('app-settings-dialog').count()).toBe(0);
  });
});
