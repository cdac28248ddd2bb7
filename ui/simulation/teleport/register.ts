import { bookmarkStore } from '../../map/bookmarks/store';
import { isHeld } from '../../map/bookmarks/toggle';
import { teleportCardSlot } from '../../map/teleportCardSlot';
import { teleportServices } from './services';
import { TeleportPanel } from './TeleportPanel';

teleportCardSlot.Card = TeleportPanel;

teleportServices.heldBookmarks = {
  has: (id) => isHeld(bookmarkStore.getState().bookmarks, id),
  subscribe: (listener) => bookmarkStore.subscribe(listener),
};
