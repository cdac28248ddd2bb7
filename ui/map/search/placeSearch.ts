import { createStore, type StoreApi } from 'zustand/vanilla';
import type { Geocoder, Suggestion } from './geocoding';

export const SEARCH_DEBOUNCE_MS = 350;
export const MIN_SEARCH_LENGTH = 2;

export interface PlaceSearchState {
  text: string;
  suggestions: Suggestion[];
  open: boolean;
}

export interface PlaceSearch {
  store: StoreApi<PlaceSearchState>;
  /** Every edit: a search of the new text 350 ms later, replacing one still waiting. */
  type(text: string): void;
  /** Searches at once (the waiting search still runs when its time comes). */
  enter(): void;
  /** The field keeps the part of the name before its first comma; sends "search-select". */
  pick(s: Suggestion): void;
  clear(): void;
  /** A press outside: the suggestions stay, the list opens again only after the next search. */
  close(): void;
  dispose(): void;
}

export interface PlaceSearchDeps {
  geocoder: Pick<Geocoder, 'searchPlaces'>;
  onSelect(place: { lat: number; lng: number }): void;
}

export function createPlaceSearch({ geocoder, onSelect }: PlaceSearchDeps): PlaceSearch {
  const store = createStore<PlaceSearchState>()(() => ({ text: '', suggestions: [], open: false }));
  let timer: ReturnType<typeof setTimeout> | null = null;
  let disposed = false;

  const run = async (text: string) => {
    if (text.length < MIN_SEARCH_LENGTH) {
      store.setState({ suggestions: [], open: false });
      return;
    }
    // Answers are applied in the order they arrive; none is cancelled.
    const found = await geocoder.searchPlaces(text);
    if (disposed || found === null) return;
    store.setState({ suggestions: found, open: true });
  };

  const cancel = () => {
    if (timer) clearTimeout(timer);
    timer = null;
  };

  return {
    store,
    type(text) {
      store.setState({ text });
      cancel();
      timer = setTimeout(() => {
        timer = null;
        void run(text);
      }, SEARCH_DEBOUNCE_MS);
    },
    enter() {
      const { text } = store.getState();
      if (text.length >= MIN_SEARCH_LENGTH) void run(text);
    },
    pick(s) {
      store.setState({ text: s.place_name.split(',')[0], open: false });
      onSelect({ lat: s.center[1], lng: s.center[0] });
    },
    clear() {
      cancel();
      store.setState({ text: '', suggestions: [], open: false });
    },
    close: () => store.setState({ open: false }),
    dispose() {
      disposed = true;
      cancel();
    },
  };
}
