import { hostConfig } from '../host';
import { createMapServices } from './mapServices';

/** App-wide: whether the Mapbox services are in use this run. */
export const mapServices = createMapServices(hostConfig().mapboxToken);
