import { hostConfig } from '../host';
import { createMapServices } from './mapServices';

/** App-wide: whether the Mapbox services and the street map are in use this run. */
export const mapServices = createMapServices(hostConfig().mapboxToken, hostConfig().openMapStyleUrl);
