import { useEffect, useRef, useState } from 'react';
import type { SimulationStore } from '../../simulation/simulationStore';
import { ConfirmPromptDialog } from '../dialogs/ConfirmPromptDialog';
import { SettingsPanel } from '../settings/SettingsPanel';
import { TitleBar } from '../titlebar/TitleBar';
import { WelcomePage } from '../welcome/WelcomePage';
import { MainArea } from './MainArea';
import '../../assets/styles/frame.css';

export interface AppFrameProps {
  sim: SimulationStore;
  /** Runs once, on the first mount, while the welcome page shows (the device store's event subscription). */
  onFirstMount?: () => void;
}

/**
 * The outermost view: the title bar over the welcome page and, after "Get
 * Started", over the main screen. There is no way back to the welcome page.
 */
export function AppFrame({ sim, onFirstMount }: AppFrameProps) {
  const [started, setStarted] = useState(false);
  const mounted = useRef(false);

  useEffect(() => {
    if (mounted.current) return;
    mounted.current = true;
    onFirstMount?.();
  }, [onFirstMount]);

  return (
    <div className="app-frame" data-testid="app-frame" data-started={started}>
      <TitleBar />
      <main className="app-main">
        {started ? <MainArea sim={sim} /> : <WelcomePage onStart={() => setStarted(true)} />}
      </main>
      <SettingsPanel currentPosition={() => sim.getState().map.simulatedMarker ?? sim.getState().map.center} />
      <ConfirmPromptDialog />
    </div>
  );
}
