import { onLastDeviceGone } from '../../devices/store';
import { bookmarkStore } from '../../map/bookmarks/store';
import { isHeld, toggleSinglePoint } from '../../map/bookmarks/toggle';
import { appGeocoder } from '../../map/search/services';
import { frameSlots } from '../../shell/frame/slots';
import { MultiRoutePanel } from './MultiRoutePanel';
import { multiRouteServices } from './services';

frameSlots.multiRoutePanel = MultiRoutePanel;

multiRouteServices.reverseGeocode = (lat, lng) => appGeocoder.reverseGeocode(lat, lng);
multiRouteServices.bookmarks = {
  addPath: (input) => bookmarkStore.getState().addBookmark({ type: 'multiRoute', ...input }),
  togglePoint: (heldId, point, name) => toggleSinglePoint(bookmarkStore.getState(), heldId, point, name),
  has: (id) => isHeld(bookmarkStore.getState().bookmarks, id),
};
multiRouteServices.subscribeBookmarks = (listener) => bookmarkStore.subscribe(listener);
multiRouteServices.subscribeDevicesGone = onLastDeviceGone;
