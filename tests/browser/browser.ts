import { chromium, type BrowserContext, type BrowserContextOptions, type Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, inject } from 'vitest';
import { FakeHost, type FakeHostOptions } from './fakeHost';

export const CHROMIUM = process.env.TERRAVO_CHROMIUM ?? '/usr/bin/chromium';

const ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

/** The app's window size. */
export const VIEWPORT = { width: 1200, height: 700 };

export interface Browser {
  /** A fresh profile each time: nothing stored survives between pages unless a test keeps the context. */
  newContext(options?: BrowserContextOptions): Promise<BrowserContext>;
  close(): Promise<void>;
}

/**
 * Debian's Chromium. Playwright gives every launch a fresh temporary
 * --user-data-dir of its own and removes it on close; contexts are cheap and
 * isolated from each other. One browser per test file.
 */
export async function launchBrowser(): Promise<Browser> {
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGS });
  return {
    newContext: (options = {}) => browser.newContext({ viewport: VIEWPORT, ...options }),
    close: () => browser.close(),
  };
}

export interface AppPage {
  page: Page;
  host: FakeHost;
  /** Every address the page asked for outside the UI server. */
  foreignRequests: string[];
}

export interface OpenOptions extends FakeHostOptions {
  /** localStorage entries present before the UI starts. */
  storage?: Record<string, string>;
  /** Wait for the title bar before returning (default). */
  waitForUi?: boolean;
}

export const uiUrl = () => inject('uiUrl');

/** Loads the UI in a new page of `context` with the fake host installed. */
export async function openApp(
  context: BrowserContext,
  { storage, waitForUi = true, config, ...host }: OpenOptions = {},
): Promise<AppPage> {
  const page = await context.newPage();
  const base = uiUrl();
  const foreignRequests: string[] = [];
  page.on('request', (r) => {
    if (!r.url().startsWith(base) && !r.url().startsWith('data:') && !r.url().startsWith('blob:')) foreignRequests.push(r.url());
  });
  page.on('pageerror', (err) => console.error('[page]', err));
  // A tab's first load starts from empty storage (plus `storage`); reloads keep what the UI stored, like a restart.
  await page.addInitScript((entries) => {
    if (sessionStorage.getItem('__terravoTestTab')) return;
    sessionStorage.setItem('__terravoTestTab', '1');
    localStorage.clear();
    for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
  }, storage ?? {});
  const fake = await FakeHost.install(page, {
    ...host,
    config: { productPageUrl: 'https://terravo.test', automation: true, openMapStyleUrl: '', ...config },
  });
  await page.goto(base);
  if (waitForUi) await page.getByTestId('titlebar').waitFor();
  return { page, host: fake, foreignRequests };
}

/** One Chromium for the test file, launched before its first test and closed after its last. */
export function useBrowser(): () => Browser {
  let browser: Browser | undefined;
  beforeAll(async () => {
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser?.close();
  });
  return () => {
    if (!browser) throw new Error('browser not launched yet');
    return browser;
  };
}

/**
 * One context per test file, so the UI's modules are fetched from the dev
 * server once and come from the HTTP cache afterwards. Each test's pages are
 * closed after it; `openApp` empties the storage on a tab's first load, so
 * tests do not see each other's settings.
 */
export function useContext(getBrowser: () => Browser, options?: BrowserContextOptions): () => BrowserContext {
  let context: BrowserContext | undefined;
  beforeAll(async () => {
    context = await getBrowser().newContext(options);
  });
  afterEach(async () => {
    await Promise.all(context?.pages().map((p) => p.close()) ?? []);
  });
  afterAll(async () => {
    await context?.close();
  });
  return () => context!;
}

/** Reads a store of the running UI (exposed in automation mode). */
export function storeState<T>(page: Page, store: string, pick: string): Promise<T> {
  return page.evaluate(
    ([s, p]) => {
      const stores = (window as unknown as { __terravoStores: Record<string, { getState(): Record<string, unknown> }> }).__terravoStores;
      return p.split('.').reduce<unknown>((v, k) => (v as Record<string, unknown>)?.[k], stores[s].getState());
    },
    [store, pick] as const,
  ) as Promise<T>;
}

export function settingsRecord(language = 'en', theme = 'system'): Record<string, string> {
  return { gps_settings: JSON.stringify({ theme, language }) };
}

/** Ticks the agreement and presses "Get Started". */
export async function startMainScreen(page: Page): Promise<void> {
  await page.getByTestId('welcome-checkbox').click();
  await page.getByTestId('welcome-start').click();
  await page.getByTestId('main-area').waitFor();
}

/** Runs `fn(state)` against a store of the running UI; `fn` is serialised, so it may only use its argument. */
export function withStore(page: Page, store: string, fn: string): Promise<unknown> {
  return page.evaluate(
    ([s, f]) => {
      const stores = (window as unknown as { __terravoStores: Record<string, { getState(): unknown }> }).__terravoStores;
      return new Function('state', `return (${f})(state)`)(stores[s].getState());
    },
    [store, fn] as const,
  );
}

/** Waits until the element's own CSS animations (a scale-in, a slide-in) have finished. */
export async function settled(page: Page, testId: string): Promise<void> {
  await page.getByTestId(testId).evaluate((e) => Promise.all(e.getAnimations().map((a) => a.finished)));
}

/** Opens the title-bar menu and points at a parent entry ("language" or "theme"). */
export async function openSubmenu(page: Page, which: 'language' | 'theme'): Promise<void> {
  if ((await page.getByTestId('titlebar-menu').count()) === 0) await page.getByTestId('titlebar-menu-btn').click();
  await page.getByTestId(`menu-${which}`).hover();
  await page.getByTestId(`submenu-${which}`).waitFor();
  await settled(page, 'titlebar-menu');
}

/** Picks an entry of a submenu the way a user does: across to it, then a click. */
export async function chooseFromSubmenu(page: Page, which: 'language' | 'theme', testId: string): Promise<void> {
  await openSubmenu(page, which);
  await page.getByTestId(testId).click();
}
