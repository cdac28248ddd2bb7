import { onLastDeviceGone } from '../../devices/store';
import { hostConfig } from '../../host';
import { bookmarkStore } from '../../map/bookmarks/store';
import { isHeld, toggleSinglePoint } from '../../map/bookmarks/toggle';
import { appGeocoder } from '../../map/search/services';
import { mapServices } from '../../map/services';
import { frameSlots } from '../../shell/frame/slots';
import { settingsStore } from '../../shell/settings/store';
import { createRoadRouter } from './roadRoute';
import { RoutePanel } from './RoutePanel';
import { routeServices } from './services';

frameSlots.routePanel = RoutePanel;

routeServices.reverseGeocode = (lat, lng) => appGeocoder.reverseGeocode(lat, lng);
routeServices.canPlanRoads = () => !!hostConfig().mapboxToken && !mapServices.getState().offline;
routeServices.subscribeRoadPlanning = (listener) => mapServices.subscribe(listener);
routeServices.fetchRoadRoute = createRoadRouter({
  fetch: (...args) => fetch(...args),
  config: hostConfig,
  profile: () => settingsStore.getState().route.directionsProfile,
});
routeServices.bookmarks = {
  addRoute: (input) => bookmarkStore.getState().addBookmark({ type: 'route', ...input }),
  togglePoint: (heldId, point, name) => toggleSinglePoint(bookmarkStore.getState(), heldId, point, name),
  has: (id) => isHeld(bookmarkStore.getState().bookmarks, id),
};
routeServices.subscribeBookmarks = (listener) => bookmarkStore.subscribe(listener);
routeServices.subscribeDevicesGone = onLastDeviceGone;
