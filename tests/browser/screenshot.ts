import { readFileSync, rmSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { PNG } from 'pngjs';
import { expect } from 'vitest';

/** Spread of the pixels' brightness (0–255); a blank or one-colour picture has none. */
function brightnessSpread(png: PNG): number {
  let sum = 0;
  let sumSq = 0;
  const n = png.width * png.height;
  for (let i = 0; i < png.data.length; i += 4) {
    const y = 0.2126 * png.data[i] + 0.7152 * png.data[i + 1] + 0.0722 * png.data[i + 2];
    sum += y;
    sumSq += y * y;
  }
  const mean = sum / n;
  return Math.sqrt(Math.max(0, sumSq / n - mean * mean));
}

/**
 * Takes a picture of the page to `path` and checks what landed on disk: a PNG
 * of the page's size with something drawn on it. An old file is removed first,
 * so a picture left by an earlier run cannot pass for this one.
 */
export async function screenshotChecked(page: Page, path: string): Promise<void> {
  rmSync(path, { force: true });
  await page.screenshot({ path });
  const png = PNG.sync.read(readFileSync(path));
  const size = page.viewportSize();
  expect([png.width, png.height], path).toEqual([size?.width, size?.height]);
  expect(brightnessSpread(png), `${path} is blank`).toBeGreaterThan(4);
}
