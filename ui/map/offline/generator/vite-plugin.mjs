// Serves (dev) and emits (build) the generated offline map files under
// "offline-map/" beside index.html. Generation starts with the dev server and
// runs at most once per cache key (see build.mjs); requests wait for it.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { OFFLINE_MAP_FILES, ensureOfflineMap } from './build.mjs';

const DIR = 'offline-map/';

/** @returns {import('vite').Plugin} */
export function offlineMapAssets() {
  /** @type {Promise<string> | null} */
  let folder = null;
  const ready = () => (folder ??= ensureOfflineMap());
  return {
    name: 'terravo-offline-map',
    configureServer(server) {
      // Start early so the first map does not wait; a failure shows on the first request.
      ready().catch(() => {});
      server.middlewares.use(async (req, res, next) => {
        const path = (req.url ?? '').split('?')[0];
        const at = path.indexOf(`/${DIR}`);
        const file = at >= 0 ? path.slice(at + DIR.length + 1) : '';
        if (!OFFLINE_MAP_FILES.includes(file)) return next();
        try {
          const data = readFileSync(join(await ready(), file));
          res.setHeader('Content-Type', file.endsWith('.json') ? 'application/json' : 'application/octet-stream');
          res.setHeader('Cache-Control', 'no-cache');
          res.end(data);
        } catch (e) {
          folder = null;
          next(e);
        }
      });
    },
    async generateBundle() {
      const dir = await ready();
      for (const file of OFFLINE_MAP_FILES) {
        this.emitFile({ type: 'asset', fileName: DIR + file, source: readFileSync(join(dir, file)) });
      }
    },
  };
}
