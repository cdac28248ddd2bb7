import { hostConfig } from '../../host';
import { localisation } from '../../shell/i18n';
import { loadOfflineModule } from '../offlineMap';
import { mapServices } from '../services';
import { createGeocoder, type Geocoder, type LocalPlaces } from './geocoding';

const localPlaces = async (): Promise<LocalPlaces | null> => {
  const offline = await loadOfflineModule();
  return offline?.places ?? null;
};

/** The one geocoder of the UI: Mapbox with a usable token, the bundled place list otherwise. */
export const reverseGeocoder: Geocoder = createGeocoder({
  fetch: (...args) => fetch(...args),
  config: hostConfig,
  language: () => localisation.language(),
  offline: () => mapServices.getState().offline,
  local: localPlaces,
});
