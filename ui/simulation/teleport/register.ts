import { frameSlots } from '../../shell/frame/slots';
import { teleportCardSlot } from '../../map/teleportCardSlot';
import { CooldownPill } from '../cooldown/CooldownPill';
import { CooldownSettingsDialog } from '../cooldown/CooldownSettingsDialog';
import { TeleportPanel } from './TeleportPanel';

teleportCardSlot.Card = TeleportPanel;
frameSlots.cooldownPill = CooldownPill;
frameSlots.appSettingsDialog = CooldownSettingsDialog;
