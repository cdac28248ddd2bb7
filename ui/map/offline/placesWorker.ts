// Runs the offline place lookups off the UI thread: parsing the 7 MB list and
// building its indexes takes a few hundred milliseconds that would otherwise
// freeze the window at the first search.
import { createOfflinePlaces, type OfflinePlaces } from './offlinePlaces';

export interface PlacesRequest {
  id: number;
  /** Absolute address of the folder holding the files (a worker has no page to resolve against). */
  base: string;
  op: 'search' | 'reverse' | 'preload';
  args: unknown[];
}

export type PlacesReply = { id: number; result: unknown } | { id: number; error: string };

// The worker's global, typed by hand: the UI's type settings describe a page.
const scope = self as unknown as {
  onmessage: ((event: MessageEvent<PlacesRequest>) => void) | null;
  postMessage(reply: PlacesReply): void;
};

let places: OfflinePlaces | null = null;

scope.onmessage = async (event) => {
  const { id, base, op, args } = event.data;
  places ??= createOfflinePlaces(async (file) => {
    const response = await fetch(new URL(file, base));
    if (!response.ok) throw new Error(`offline map: ${file} answered ${response.status}`);
    return response.json();
  });
  try {
    const result =
      op === 'search'
        ? await places.searchPlaces(...(args as Parameters<OfflinePlaces['searchPlaces']>))
        : op === 'reverse'
          ? await places.reverseGeocode(...(args as Parameters<OfflinePlaces['reverseGeocode']>))
          : await places.preload();
    scope.postMessage({ id, result });
  } catch (e) {
    scope.postMessage({ id, error: e instanceof Error ? e.message : String(e) });
  }
};
