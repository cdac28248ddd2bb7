import { hostConfig, type HostConfig } from '../host';
import type { SimulationStore } from '../simulation/simulationStore';
import { simulationStore } from '../simulation/store';
import type { MapServicesStore } from './mapServices';
import { startZoom } from './mapRules';
import { chooseRenderer, prepareOfflineRenderer } from './renderer';
import { mapServices } from './services';

/**
 * Readies the map while the welcome page shows. The offline map is made out
 * of sight from the app's own data; on the Mapbox path only the library's
 * code is loaded, since the service is asked nothing before the map shows.
 */
export function prepareMap(sim: SimulationStore = simulationStore, services: MapServicesStore = mapServices, config: HostConfig = hostConfig()): void {
  if (chooseRenderer(config.mapboxToken, services.getState().offline) === 'mapbox') {
    void import('./renderer/mapbox');
    return;
  }
  const { style, center, zoom } = sim.getState().map;
  prepareOfflineRenderer({ styleId: style, center, zoom: startZoom('maplibre', zoom), config });
}
