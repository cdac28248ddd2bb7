import type { ComponentType } from 'react';
import { useStore } from 'zustand';
import type { SimulationStore } from '../../simulation/simulationStore';
import type { SimulationMode } from '../../simulation/types';
import { ModeSwitcher } from './ModeSwitcher';
import { frameSlots, type FrameSlots } from './slots';
import { ZoomControl } from './ZoomControl';
import '../../assets/styles/frame.css';

type PanelSlot = Exclude<keyof FrameSlots, 'appSettingsDialog' | 'importDialog'>;

/** The per-mode panels; the others show in every mode. */
const MODE_PANELS: Partial<Record<PanelSlot, readonly SimulationMode[]>> = {
  multiTeleportPanel: ['multiTeleport'],
  routePanel: ['route'],
  multiRoutePanel: ['multiRoute'],
  joystickPad: ['teleport', 'joystick'],
  speedSlider: ['teleport', 'joystick'],
};

export function isPanelShown(slot: PanelSlot, mode: SimulationMode): boolean {
  const modes = MODE_PANELS[slot];
  return !modes || modes.includes(mode);
}

/**
 * The main screen under the title bar: the map fills it and the floating panels
 * sit over it. Positions use start/end, so the layout mirrors in Arabic.
 */
export function MainArea({ sim, slots = frameSlots }: { sim: SimulationStore; slots?: FrameSlots }) {
  const mode = useStore(sim, (s) => s.mode);
  const slot = (name: PanelSlot, className: string) => {
    const View: ComponentType | null = slots[name];
    if (!View || !isPanelShown(name, mode)) return null;
    return (
      <div className={`frame-slot ${className}`} data-slot={name}>
        <View />
      </div>
    );
  };
  const Map = slots.map;
  const Wizard = slots.connectionWizard;
  const ImportDialog = slots.importDialog;

  return (
    <div className="main-area" data-testid="main-area">
      <div className="frame-map" data-slot="map">
        {Map && <Map />}
      </div>

      {(slots.placeSearch || slots.devicePanel) && (
        <div className="frame-top-start" data-testid="frame-top-start">
          {slot('placeSearch', 'frame-inline')}
          {slot('devicePanel', 'frame-inline')}
        </div>
      )}
      {slot('cooldownPill', 'frame-top-centre')}
      <div className="frame-slot frame-top-end">
        <ModeSwitcher sim={sim} />
      </div>

      {slot('multiTeleportPanel', 'frame-side frame-side--tall')}
      {slot('routePanel', 'frame-side')}
      {slot('multiRoutePanel', 'frame-side frame-side--tall')}

      {slot('joystickPad', 'frame-bottom-start')}
      {slot('speedSlider', 'frame-bottom-centre')}
      <div className="frame-slot frame-bottom-end">
        <ZoomControl sim={sim} />
      </div>

      {Wizard && <Wizard />}
      {ImportDialog && <ImportDialog />}
    </div>
  );
}
