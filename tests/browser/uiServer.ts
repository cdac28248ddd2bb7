import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createServer } from 'vite';

const uiRoot = fileURLToPath(new URL('../../ui', import.meta.url));

export interface UiServer {
  url: string;
  close(): Promise<void>;
}

/**
 * The UI's Vite dev server on a free local port: no file watcher, no hot
 * reload, and a private dependency cache so parallel runs elsewhere in the
 * checkout do not disturb it.
 */
export async function startUiServer(): Promise<UiServer> {
  const cacheDir = mkdtempSync(join(tmpdir(), 'terravo-vite-'));
  const server = await createServer({
    configFile: join(uiRoot, 'vite.config.ts'),
    root: uiRoot,
    cacheDir,
    logLevel: 'warn',
    clearScreen: false,
    server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false, watch: null },
  });
  await server.listen();
  const address = server.httpServer?.address();
  if (!address || typeof address === 'string') throw new Error('Vite server has no port');
  const url = `http://127.0.0.1:${address.port}/`;
  // Let the dependency pre-bundling finish before the first test page loads, so no page is reloaded under a test.
  await fetch(new URL('main.tsx', url));
  await server.waitForRequestsIdle?.();
  return {
    url,
    async close() {
      await server.close();
      rmSync(cacheDir, { recursive: true, force: true });
    },
  };
}
