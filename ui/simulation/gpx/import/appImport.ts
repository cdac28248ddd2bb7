import { confirmPrompt } from '../../../shell/dialogs/confirmPrompt';
import { translate } from '../../../shell/i18n';
import { trackHandOver } from '../../route/trackHandOver';
import { activeRuns } from '../../runStop';
import { simulationStore } from '../../store';
import { createGpxImport } from './importFlow';
import { loadTrackIntoRoute, loadWaypointsInto, type LoadIntoDeps } from './loadInto';
import { readGpxInWorker } from './readFile';

const loadDeps = (): LoadIntoDeps => ({
  sim: simulationStore,
  confirm: (m) => confirmPrompt.getState().show(m),
  stopMessage: translate('confirm.stopSimulation'),
  stopRuns: activeRuns.stopAll,
});

/** The app's one import: every "Import GPX" button and a dropped file lead here. */
export const gpxImport = createGpxImport({
  read: (file, onProgress) => readGpxInWorker(file, onProgress),
  loadTrack: (track) => loadTrackIntoRoute(track, { ...loadDeps(), handOver: trackHandOver }),
  loadWaypoints: (mode, points) => loadWaypointsInto(mode, points, loadDeps()),
});
