import { frameSlots } from '../../shell/frame/slots';
import { bookmarkStore } from '../../map/bookmarks/store';
import { isHeld } from '../../map/bookmarks/toggle';
import { teleportCardSlot } from '../../map/teleportCardSlot';
import { CooldownPill } from '../cooldown/CooldownPill';
import { CooldownSettingsDialog } from '../cooldown/CooldownSettingsDialog';
import { teleportServices } from './services';
import { TeleportPanel } from './TeleportPanel';

teleportCardSlot.Card = TeleportPanel;
frameSlots.cooldownPill = CooldownPill;
frameSlots.appSettingsDialog = CooldownSettingsDialog;

teleportServices.heldBookmarks = {
  has: (id) => isHeld(bookmarkStore.getState().bookmarks, id),
  subscribe: (listener) => bookmarkStore.subscribe(listener),
};
