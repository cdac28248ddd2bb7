import type { ComponentType } from 'react';
import { ModalDialog } from '../dialogs/ModalDialog';
import { useTranslate } from '../i18n';

export interface DialogSlotProps {
  open: boolean;
  onClose: () => void;
}

/**
 * What the frame places in the main area and where the title bar's "App
 * Settings" leads. Each feature puts its view into its slot here; the frame
 * owns where and when a slot is shown (see MainArea), the view owns its look.
 * An empty slot shows nothing.
 */
export interface FrameSlots {
  /** Fills the main area, under every panel; created when the main screen first shows. */
  map: ComponentType | null;
  /** Top, start edge, beside the device panel; above the other panels. */
  placeSearch: ComponentType | null;
  devicePanel: ComponentType | null;
  /** Top centre; hides itself while no cooldown runs. */
  cooldownPill: ComponentType | null;
  /** Mode "multiTeleport": below the top row at the start edge, down to 30 px from the bottom. */
  multiTeleportPanel: ComponentType | null;
  /** Mode "route": below the top row at the start edge. */
  routePanel: ComponentType | null;
  /** Mode "multiRoute": below the top row at the start edge, down to 30 px from the bottom. */
  multiRoutePanel: ComponentType | null;
  /** Modes "teleport" and "joystick": bottom, start edge. */
  joystickPad: ComponentType | null;
  /** Modes "teleport" and "joystick": bottom centre. */
  speedSlider: ComponentType | null;
  /** The connection wizard's host (closed until opened through the device store). */
  connectionWizard: ComponentType | null;
  /** The GPX import's dialogs, in every mode. */
  importDialog: ComponentType | null;
  /** The cooldown settings dialog behind the title bar's "App Settings". */
  appSettingsDialog: ComponentType<DialogSlotProps>;
}

/** Until the cooldown settings dialog exists, "App Settings" opens an empty dialog with its name. */
function EmptyAppSettingsDialog({ open, onClose }: DialogSlotProps) {
  const { t } = useTranslate();
  return (
    <ModalDialog open={open} onClose={onClose} label={t('titlebar.cooldownSettings')} testId="app-settings-dialog">
      <h2 className="modal-title">{t('titlebar.cooldownSettings')}</h2>
    </ModalDialog>
  );
}

export const frameSlots: FrameSlots = {
  map: null,
  placeSearch: null,
  devicePanel: null,
  cooldownPill: null,
  multiTeleportPanel: null,
  routePanel: null,
  multiRoutePanel: null,
  joystickPad: null,
  speedSlider: null,
  connectionWizard: null,
  importDialog: null,
  appSettingsDialog: EmptyAppSettingsDialog,
};
