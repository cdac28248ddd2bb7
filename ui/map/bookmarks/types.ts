import type { LatLng } from '../../simulation/types';

export type BookmarkType = 'teleport' | 'multiTeleport' | 'route' | 'multiRoute';

export const BOOKMARK_TYPES: readonly BookmarkType[] = ['teleport', 'multiTeleport', 'route', 'multiRoute'];

/** What a producer hands over; the store adds `id` and `createdAt`. */
export interface BookmarkInput {
  type: BookmarkType;
  name: string;
  startName?: string;
  endName?: string;
  point?: LatLng;
  points?: LatLng[];
  routeStart?: LatLng;
  routeEnd?: LatLng;
  routePlanning?: boolean;
}

export interface Bookmark extends BookmarkInput {
  /** Random version-4 UUID. */
  id: string;
  /** Milliseconds since the epoch. */
  createdAt: number;
}
