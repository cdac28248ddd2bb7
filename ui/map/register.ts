import { frameSlots } from '../shell/frame/slots';
import { teleportServices } from '../simulation/teleport/services';
import { bookmarkStore } from './bookmarks/store';
import { toggleSinglePoint } from './bookmarks/toggle';
import { PlaceSearchBox } from './search/PlaceSearchBox';
import { appGeocoder } from './search/services';
import { MapView } from './view/MapView';

frameSlots.map = MapView;
frameSlots.placeSearch = PlaceSearchBox;

teleportServices.geocoder = appGeocoder;
teleportServices.toggleBookmark = (heldId, point, name) => toggleSinglePoint(bookmarkStore.getState(), heldId, point, name);
