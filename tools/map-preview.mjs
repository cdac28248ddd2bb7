#!/usr/bin/env node
// Screenshots of the offline styles in headless Chromium, to look at them:
//
//   node tools/map-preview.mjs [--out DIR] [--size 1200x700] [--lang fr] [name:lat,lng,zoom ...]
//
// Without views it shows the world (zoom 2), western Europe (5) and Paris (9)
// in both themes. Uses the UI's Vite server, so it draws the style module as
// the app does; the page makes no request outside that server.

import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createServer } from 'vite';
import { chromium } from 'playwright-core';

const repoRoot = fileURLToPath(new URL('..', import.meta.url));
const uiRoot = join(repoRoot, 'ui');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  if (i < 0) return fallback;
  const [value] = args.splice(i, 2).slice(1);
  return value;
};
const out = option('out', join(repoRoot, 'build', 'offline-map-preview'));
const [width, height] = option('size', '1200x700').split('x').map(Number);
const lang = option('lang', 'en');
const views = (args.length ? args : ['world:20,10,2', 'europe:48,6,5', 'paris:48.86,2.35,9']).map((v) => {
  const [name, rest] = v.split(':');
  const [lat, lng, zoom] = rest.split(',').map(Number);
  return { name, lat, lng, zoom };
});

const PAGE = `<!doctype html><html><head><meta charset="utf-8">
<style>html,body,#map{margin:0;width:100%;height:100%}</style></head>
<body><div id="map"></div>
<script type="module">
import * as maplibregl from 'maplibre-gl';
import workerUrl from 'maplibre-gl/dist/maplibre-gl-worker.mjs?url';
import { offlineStyle } from '/map/offline/index.ts';
import { OFFLINE_TILE_PROTOCOL, offlineTiles } from '/map/offline/offlineTiles.ts';
maplibregl.setWorkerUrl(workerUrl);
maplibregl.addProtocol(OFFLINE_TILE_PROTOCOL, offlineTiles.loadTile);
window.showMap = (theme, view, lang) => new Promise((resolve, reject) => {
  window.previewMap?.remove();
  const map = (window.previewMap = new maplibregl.Map({
    container: 'map', style: offlineStyle(theme), center: [view.lng, view.lat], zoom: view.zoom,
    attributionControl: false, fadeDuration: 0,
  }));
  map.on('error', (e) => reject(new Error(String(e.error?.message ?? e.error))));
  map.on('load', () => {
    for (const l of map.getStyle().layers) {
      if (l.type === 'symbol') map.setLayoutProperty(l.id, 'text-field', ['coalesce', ['get', 'name_' + lang], ['get', 'name_en'], ['get', 'name']]);
    }
    map.once('idle', () => resolve());
  });
});
</script></body></html>`;

const server = await createServer({
  configFile: join(uiRoot, 'vite.config.ts'),
  root: uiRoot,
  logLevel: 'warn',
  server: { host: '127.0.0.1', port: 0, hmr: false, watch: null },
  plugins: [
    {
      name: 'offline-map-preview-page',
      configureServer(s) {
        s.middlewares.use(async (req, res, next) => {
          if (req.url !== '/__offline-preview.html') return next();
          res.setHeader('Content-Type', 'text/html');
          res.end(await s.transformIndexHtml(req.url, PAGE));
        });
      },
    },
  ],
});
await server.listen();
const { port } = server.httpServer.address();
const origin = `http://127.0.0.1:${port}`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking'],
});
try {
  const page = await browser.newPage({ viewport: { width, height } });
  const outside = [];
  page.on('request', (r) => {
    if (!r.url().startsWith(origin) && !r.url().startsWith('blob:') && !r.url().startsWith('data:')) outside.push(r.url());
  });
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(`${origin}/__offline-preview.html`);
  await page.waitForFunction(() => typeof window.showMap === 'function', null, { timeout: 120000 });
  mkdirSync(out, { recursive: true });
  for (const theme of ['light', 'dark']) {
    for (const view of views) {
      const started = Date.now();
      await page.evaluate(([t, v, l]) => window.showMap(t, v, l), [theme, view, lang]);
      const file = join(out, `${view.name}-z${view.zoom}-${theme}${lang === 'en' ? '' : `-${lang}`}.png`);
      await page.screenshot({ path: file });
      console.log(`${file} (${Date.now() - started} ms)`);
    }
  }
  if (outside.length) console.log(`requests outside the UI server: ${outside.join(', ')}`);
} finally {
  await browser.close();
  await server.close();
}
