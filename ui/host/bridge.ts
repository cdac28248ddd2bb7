import type { CommandArgs, HostAdapter, HostConfig, Unlisten } from './types';

/** What the host's start-up script puts on `window` before any page script runs. */
export interface HostGlobal {
  config?: Partial<HostConfig>;
  /** Events that arrived before anyone listened; drained by the first adapter. */
  queue: Array<[string, unknown]>;
  sink: ((batch: Array<[string, unknown]>) => void) | null;
  deliver(batch: Array<[string, unknown]>): void;
}

interface MessageHandler {
  postMessage(message: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    __TERRAVO__?: HostGlobal;
    webkit?: { messageHandlers?: Record<string, MessageHandler | undefined> };
  }
}

export function hostGlobal(win: Window = window): HostGlobal {
  if (!win.__TERRAVO__) {
    const g: HostGlobal = {
      queue: [],
      sink: null,
      deliver(batch) {
        if (g.sink) g.sink(batch);
        // Not push(...batch): a large batch would overflow the argument limit.
        else g.queue = g.queue.concat(batch);
      },
    };
    win.__TERRAVO__ = g;
  }
  return win.__TERRAVO__;
}

/** The rejection of every invoke when the page runs without the app around it. */
export const HOST_UNAVAILABLE = 'Host is not available';

/**
 * The adapter over the web view's message handler "terravo". Arguments are
 * serialised here: a value the host cannot read (a function, a node, a cycle)
 * rejects at once instead of leaving the host's promise pending forever.
 */
export function createBridgeAdapter(win: Window = window): HostAdapter {
  const g = hostGlobal(win);
  const listeners = new Map<string, Set<(payload: unknown) => void>>();

  const dispatch = (batch: Array<[string, unknown]>) => {
    for (const [name, payload] of batch) {
      const set = listeners.get(name);
      if (!set) continue;
      for (const handler of [...set]) {
        try {
          handler(payload);
        } catch (err) {
          console.error(`[Host] listener of "${name}" failed`, err);
        }
      }
    }
  };
  g.sink = dispatch;
  if (g.queue.length) dispatch(g.queue.splice(0));

  return {
    async invoke<T>(cmd: string, args: CommandArgs = {}): Promise<T> {
      const handler = win.webkit?.messageHandlers?.terravo;
      if (!handler) throw new Error(HOST_UNAVAILABLE);
      let message: string;
      try {
        message = JSON.stringify({ cmd, args });
      } catch (err) {
        throw new Error(`Arguments of ${cmd} are not serialisable: ${(err as Error).message}`);
      }
      let reply: unknown;
      try {
        reply = await handler.postMessage(message);
      } catch (err) {
        throw err instanceof Error ? err : new Error(String(err));
      }
      // The host answers with JSON text.
      return (typeof reply === 'string' ? JSON.parse(reply) : reply) as T;
    },
    listen<T>(name: string, handler: (payload: T) => void): Unlisten {
      let set = listeners.get(name);
      if (!set) listeners.set(name, (set = new Set()));
      const h = handler as (payload: unknown) => void;
      set.add(h);
      return () => {
        set!.delete(h);
      };
    },
  };
}
