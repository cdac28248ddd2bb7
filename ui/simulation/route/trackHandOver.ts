import { createStore, type StoreApi } from 'zustand/vanilla';
import type { LatLng } from '../types';

/** A recorded or planned line the route panel runs along exactly, without road planning. */
export interface ImportedTrack {
  /** Shown as the panel's title. */
  name: string;
  /** At least two. */
  points: LatLng[];
  /** Seconds from the first point, one per point, when the whole line can replay its recorded timing. */
  times: number[] | null;
}

/**
 * Where an imported track waits for the route panel: the panel may not exist
 * yet when the import switches to route mode, so it takes the track once it is
 * created (or at once when it is already there).
 */
export interface TrackHandOverState {
  pending: ImportedTrack | null;
  offer(track: ImportedTrack): void;
  /** The waiting track, which is gone afterwards. */
  take(): ImportedTrack | null;
}

export type TrackHandOver = StoreApi<TrackHandOverState>;

export function createTrackHandOver(): TrackHandOver {
  return createStore<TrackHandOverState>()((set, get) => ({
    pending: null,
    offer: (pending) => set({ pending }),
    take() {
      const track = get().pending;
      if (track) set({ pending: null });
      return track;
    },
  }));
}

export const trackHandOver = createTrackHandOver();
