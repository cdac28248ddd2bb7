import type { LatLng } from '../types';
import type { RouteBookmarks } from './routePanel';

/**
 * The map side's services the route panel uses, filled in by the feature's
 * register module; without them the panel shows coordinates for names, offers
 * no bookmarks and plans no roads.
 */
export const routeServices: {
  /** The address text of a point once known; its coordinates text when there is none. */
  reverseGeocode: ((latitude: number, longitude: number) => Promise<{ address: string } | null>) | null;
  bookmarks: RouteBookmarks | null;
  /** Whether a Mapbox token is in use, so roads can be planned. */
  canPlanRoads: () => boolean;
  /** The answer of `canPlanRoads` may change (the service refuses the token): calls the listener then. */
  subscribeRoadPlanning: ((listener: () => void) => () => void) | null;
  fetchRoadRoute: ((start: LatLng, end: LatLng) => Promise<LatLng[]>) | null;
  /** Held bookmarks may be deleted in the bookmark panel: the toggles re-read then. */
  subscribeBookmarks: ((listener: () => void) => () => void) | null;
  /** Calls the listener whenever the last connected device goes. */
  subscribeDevicesGone: ((listener: () => void) => () => void) | null;
} = {
  reverseGeocode: null,
  bookmarks: null,
  canPlanRoads: () => false,
  subscribeRoadPlanning: null,
  fetchRoadRoute: null,
  subscribeBookmarks: null,
  subscribeDevicesGone: null,
};
