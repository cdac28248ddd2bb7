import type { Page } from 'playwright-core';

/** One command as the page sent it, with a few facts about the document at that moment. */
export interface RecordedCall {
  cmd: string;
  args: Record<string, unknown>;
  /** `performance.now()` in the page. */
  at: number;
  dom: { rootChildren: number; lang: string; dir: string; theme: string | null; welcome: boolean };
}

export type Answer = { value: unknown } | { error: string };

export interface FakeHostOptions {
  /** What the host hands to the page at load (merged over the UI's defaults). */
  config?: Record<string, unknown>;
  /** Fixed answers by command name; unknown commands answer null. */
  answers?: Record<string, Answer>;
  /** Emulate the window for the "plugin:window|…" commands (maximised state, "window-resized"). On by default. */
  window?: boolean;
}

declare global {
  interface Window {
    __TERRAVO__?: { deliver(batch: Array<[string, unknown]>): void };
    __fakeHost?: {
      calls: RecordedCall[];
      answers: Record<string, Answer>;
      maximized: boolean;
    };
  }
}

/**
 * Runs in the page before any of its scripts: stands in for the host's start-up
 * script (`window.__TERRAVO__` with the config) and its message handler
 * (`window.webkit.messageHandlers.terravo`), so the UI's real bridge adapter
 * runs unchanged.
 */
function pageFake(opts: Required<FakeHostOptions>) {
  const state = { calls: [] as RecordedCall[], answers: opts.answers, maximized: false };
  window.__fakeHost = state;

  type Batch = Array<[string, unknown]>;
  const g = {
    config: opts.config,
    queue: [] as Batch,
    sink: null as null | ((b: Batch) => void),
    deliver(batch: Batch) {
      if (g.sink) g.sink(batch);
      else g.queue.push(...batch);
    },
  };
  window.__TERRAVO__ = g;

  const later = (name: string, payload: unknown) => setTimeout(() => g.deliver([[name, payload]]), 0);
  const setMaximized = (maximized: boolean) => {
    if (state.maximized === maximized) return null;
    state.maximized = maximized;
    later('window-resized', { maximized });
    return null;
  };
  const windowOps: Record<string, () => unknown> = {
    'plugin:window|is_maximized': () => state.maximized,
    'plugin:window|maximize': () => setMaximized(true),
    'plugin:window|unmaximize': () => setMaximized(false),
  };

  const snapshot = () => ({
    rootChildren: document.getElementById('root')?.childElementCount ?? -1,
    lang: document.documentElement.lang,
    dir: document.documentElement.dir,
    theme: document.documentElement.getAttribute('data-theme'),
    welcome: document.querySelector('[data-testid="welcome-page"]') !== null,
  });

  (window as unknown as { webkit: unknown }).webkit = {
    messageHandlers: {
      terravo: {
        async postMessage(message: string) {
          const { cmd, args } = JSON.parse(message) as { cmd: string; args: Record<string, unknown> };
          state.calls.push({ cmd, args, at: performance.now(), dom: snapshot() });
          const answer = state.answers[cmd];
          // Answers travel as JSON text, as from the real host.
          if (answer) {
            if ('error' in answer) throw new Error(answer.error);
            return JSON.stringify(answer.value ?? null);
          }
          if (opts.window && windowOps[cmd]) return JSON.stringify(windowOps[cmd]() ?? null);
          return 'null';
        },
      },
    },
  };
}

/** The test's handle on the fake host inside one page. */
export class FakeHost {
  private constructor(readonly page: Page) {}

  /** Must run before the page navigates. */
  static async install(page: Page, { config = {}, answers = {}, window = true }: FakeHostOptions = {}): Promise<FakeHost> {
    await page.addInitScript(pageFake, { config, answers, window });
    return new FakeHost(page);
  }

  async calls(cmd?: string): Promise<RecordedCall[]> {
    const all = await this.page.evaluate(() => window.__fakeHost!.calls);
    return cmd ? all.filter((c) => c.cmd === cmd) : all;
  }

  async commands(): Promise<string[]> {
    return (await this.calls()).map((c) => c.cmd);
  }

  async clearCalls(): Promise<void> {
    await this.page.evaluate(() => {
      window.__fakeHost!.calls.length = 0;
    });
  }

  async answer(cmd: string, value: unknown): Promise<void> {
    await this.page.evaluate(([c, v]) => (window.__fakeHost!.answers[c as string] = { value: v }), [cmd, value] as const);
  }

  async fail(cmd: string, error: string): Promise<void> {
    await this.page.evaluate(([c, e]) => (window.__fakeHost!.answers[c] = { error: e }), [cmd, error] as const);
  }

  /** Pushes an event the way the host does. */
  async emit(name: string, payload: unknown): Promise<void> {
    await this.page.evaluate(([n, p]) => window.__TERRAVO__!.deliver([[n as string, p]]), [name, payload] as const);
  }

  async waitForCall(cmd: string, count = 1): Promise<void> {
    await this.page.waitForFunction(
      ([c, n]) => window.__fakeHost!.calls.filter((x) => x.cmd === c).length >= (n as number),
      [cmd, count] as const,
    );
  }

  async maximized(): Promise<boolean> {
    return this.page.evaluate(() => window.__fakeHost!.maximized);
  }
}
