import { frameSlots } from '../../shell/frame/slots';
import { CooldownPill } from './CooldownPill';
import { CooldownSettingsDialog } from './CooldownSettingsDialog';

frameSlots.cooldownPill = CooldownPill;
// Behind the title bar's "App Settings", which the welcome page offers too.
frameSlots.appSettingsDialog = CooldownSettingsDialog;
