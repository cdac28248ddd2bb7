import { bookmarkStore } from '../../map/bookmarks/store';
import { isHeld, toggleSinglePoint } from '../../map/bookmarks/toggle';
import { appGeocoder } from '../../map/search/services';
import { frameSlots } from '../../shell/frame/slots';
import { MultiTeleportPanel } from './MultiTeleportPanel';
import { multiTeleportServices } from './services';

frameSlots.multiTeleportPanel = MultiTeleportPanel;

multiTeleportServices.reverseGeocode = (lat, lng) => appGeocoder.reverseGeocode(lat, lng);
multiTeleportServices.bookmarks = {
  addPath: (input) => bookmarkStore.getState().addBookmark({ type: 'multiTeleport', ...input }),
  togglePoint: (heldId, point, name) => toggleSinglePoint(bookmarkStore.getState(), heldId, point, name),
  has: (id) => isHeld(bookmarkStore.getState().bookmarks, id),
};
multiTeleportServices.subscribeBookmarks = (listener) => bookmarkStore.subscribe(listener);
