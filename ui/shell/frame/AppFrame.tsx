import { useEffect, useRef, useState, type ComponentType } from 'react';
import type { SimulationStore } from '../../simulation/simulationStore';
import { ConfirmPromptDialog } from '../dialogs/ConfirmPromptDialog';
import { SettingsPanel } from '../settings/SettingsPanel';
import { TitleBar } from '../titlebar/TitleBar';
import { WelcomePage } from '../welcome/WelcomePage';
import '../../assets/styles/frame.css';

export interface MainScreenModule {
  MainArea: ComponentType<{ sim: SimulationStore }>;
}

export interface AppFrameProps {
  sim: SimulationStore;
  /** The main screen's own chunk; asked for on "Get Started" at the latest (the app preloads it). */
  mainScreen: () => Promise<MainScreenModule>;
  /** Runs once, on the first mount, while the welcome page shows (the device store's event subscription). */
  onFirstMount?: () => void;
}

/**
 * The outermost view: the title bar over the welcome page and, after "Get
 * Started", over the main screen. There is no way back to the welcome page.
 */
export function AppFrame({ sim, mainScreen, onFirstMount }: AppFrameProps) {
  // The main screen replaces the welcome page in one commit once its chunk is in:
  // a lazy component would suspend, and React holds back a retried commit by 300 ms.
  const [MainArea, setMainArea] = useState<MainScreenModule['MainArea'] | null>(null);
  const mounted = useRef(false);
  const start = () => void mainScreen().then((m) => setMainArea(() => m.MainArea));

  useEffect(() => {
    if (mounted.current) return;
    mounted.current = true;
    onFirstMount?.();
  }, [onFirstMount]);

  return (
    <div className="app-frame" data-testid="app-frame" data-started={!!MainArea}>
      <TitleBar />
      <main className="app-main">
        {MainArea ? <MainArea sim={sim} /> : <WelcomePage onStart={start} />}
      </main>
      <SettingsPanel currentPosition={() => sim.getState().map.simulatedMarker ?? sim.getState().map.center} />
      <ConfirmPromptDialog />
    </div>
  );
}
