export const OFFLINE_MAP_FILES: string[];
/** Writes every file of OFFLINE_MAP_FILES to outDir; answers their raw and gzip sizes in bytes. */
export function buildOfflineMap(outDir: string): Promise<Record<string, { raw: number; gzip: number }>>;
export function offlineMapKey(): string;
export function defaultCacheRoot(): string;
/** The folder holding the generated files, built first when the cache lacks them. */
export function ensureOfflineMap(cacheRoot?: string): Promise<string>;
