import { readTileArchive, TILE_ARCHIVE_FILE, type TileArchive } from './tileArchive.mjs';
import { offlineAssetUrl } from './offlinePlaces';

/** The scheme the offline style's tile addresses use; the map library asks `loadOfflineTile` for them. */
export const OFFLINE_TILE_PROTOCOL = 'terravo-offline';

export const offlineTileUrl = (source: string) => `${OFFLINE_TILE_PROTOCOL}://${source}/{z}/{x}/{y}`;

export type FetchArchive = () => Promise<ArrayBuffer>;

const fetchArchive: FetchArchive = async () => {
  const response = await fetch(offlineAssetUrl(TILE_ARCHIVE_FILE));
  if (!response.ok) throw new Error(`offline map: ${TILE_ARCHIVE_FILE} answered ${response.status}`);
  return response.arrayBuffer();
};

const TILE_ADDRESS = new RegExp(`^${OFFLINE_TILE_PROTOCOL}://([\\w-]+)/(\\d+)/(\\d+)/(\\d+)$`);

/**
 * Answers the map library's tile requests from the archive, fetched once (a
 * failed fetch is tried again on the next tile). A tile the archive lacks is
 * empty: open sea, or a place no feature reaches.
 */
export function createTileLoader(fetchIt: FetchArchive = fetchArchive) {
  let archive: Promise<TileArchive> | null = null;
  const load = () =>
    (archive ??= fetchIt()
      .then(readTileArchive)
      .catch((e: unknown) => {
        archive = null;
        throw e;
      }));
  return {
    preload: () => load().then(() => undefined),
    async loadTile({ url }: { url: string }): Promise<{ data: ArrayBuffer }> {
      const m = TILE_ADDRESS.exec(url);
      if (!m) throw new Error(`offline map: no such tile ${url}`);
      const tile = (await load()).tile(m[1], Number(m[2]), Number(m[3]), Number(m[4]));
      // A copy: the library hands the buffer on to its worker.
      return { data: tile ? tile.slice().buffer : new ArrayBuffer(0) };
    },
  };
}

export const offlineTiles = createTileLoader();
