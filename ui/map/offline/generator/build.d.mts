/** What the app loads: the tile archive, the place list and the country outlines. */
export const OFFLINE_MAP_FILES: string[];
/** The GeoJSON the tiles are cut from, one file per tile source, kept in the cache for tests and tools. */
export const OFFLINE_MAP_GEOJSON: string[];
/** Writes every file of both lists to outDir; answers their raw and gzip sizes in bytes. */
export function buildOfflineMap(outDir: string): Promise<Record<string, { raw: number; gzip: number }>>;
export function offlineMapKey(): string;
export function defaultCacheRoot(): string;
/** The folder holding the generated files, built first when the cache lacks them. */
export function ensureOfflineMap(cacheRoot?: string): Promise<string>;
