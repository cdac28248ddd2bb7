export const TILE_SOURCES: Record<string, number>;
export const TILE_ARCHIVE_FILE: string;
export function tileKey(z: number, x: number, y: number): number;
export function writeTileArchive(tiles: Record<string, Map<number, Uint8Array>>): Uint8Array;
export interface TileArchive {
  sources: string[];
  tile(source: string, z: number, x: number, y: number): Uint8Array | null;
}
export function readTileArchive(buffer: ArrayBuffer): TileArchive;
