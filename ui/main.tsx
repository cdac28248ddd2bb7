// Start-up, in this order: localisation (reads the stored language, sets dir/lang, loads its texts),
// settings (applies the stored theme), the stores (the simulation store picks its
// map style from the theme now in force) and the position push, the first render,
// the window, the device event subscription; after the first paint, the main
// screen's chunk. No network request is made here.
import './assets/theme.css';
import { localisation } from './shell/i18n';
import { settingsStore } from './shell/settings';
import { simulationStore, startSimulation } from './simulation/store';
import { deviceStore } from './devices/store';
import { bookmarkStore } from './map/bookmarks/store';
import './features';

import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { hostConfig } from './host';
import { confirmPrompt } from './shell/dialogs/confirmPrompt';
import { modalCounter } from './shell/dialogs/modalCounter';
import { AppFrame } from './shell/frame/AppFrame';
import { watchSystemTheme } from './shell/theme/applyTheme';
import { afterFirstPaint, showWindow } from './shell/frame/showWindow';
import { logFirstPaint } from './shell/frame/startupTiming';

watchSystemTheme();
// Without a GPU, backdrop blurs are redrawn in software every frame (theme.css).
document.documentElement.dataset.graphics = hostConfig().gpuRendering ? 'gpu' : 'software';
startSimulation();

const initDeviceListeners = () => deviceStore.getState()._initEventListeners();

let mainScreen: Promise<typeof import('./mainScreen')> | null = null;
const loadMainScreen = () => (mainScreen ??= import('./mainScreen'));

// English is in this bundle; another stored language's table is a small chunk, in before the first render.
void localisation.ready.then(() => {
  const root = createRoot(document.getElementById('root')!);
  // Committed synchronously, so the window is never shown before the first frame has content.
  flushSync(() => root.render(<AppFrame sim={simulationStore} mainScreen={loadMainScreen} onFirstMount={initDeviceListeners} />));
  showWindow();

  // What "Get Started" leads to is prepared while the welcome page shows, never before its first paint.
  // The map view will fill the frame's main area, where the welcome page is now.
  afterFirstPaint(() => void loadMainScreen().then((m) => m.prepareMap(document.querySelector<HTMLElement>('.app-main') ?? undefined)));
});

if (hostConfig().automation) {
  // The start-up bench reads the first paint's time from the page console.
  logFirstPaint();
  // WebDriver sessions and the browser tests drive and inspect the stores directly.
  Object.assign(window, {
    __terravoStores: { localisation, settingsStore, simulationStore, deviceStore, bookmarkStore, modalCounter, confirmPrompt },
  });
}
