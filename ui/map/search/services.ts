import { hostConfig } from '../../host';
import { localisation } from '../../shell/i18n';
import { offlineLocalPlaces } from '../offlineMap';
import { mapServices } from '../services';
import { createGeocoder, type Geocoder } from './geocoding';

/** The one geocoder of the UI: Mapbox with a usable token, the bundled place list otherwise. */
export const appGeocoder: Geocoder = createGeocoder({
  fetch: (...args) => fetch(...args),
  config: hostConfig,
  language: () => localisation.language(),
  offline: () => mapServices.getState().offline,
  local: () => offlineLocalPlaces(() => localisation.language()),
});
