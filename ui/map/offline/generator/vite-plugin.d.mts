import type { Plugin } from 'vite';
/** Serves (dev) and emits (build) the generated offline map files under "offline-map/". */
export function offlineMapAssets(): Plugin;
