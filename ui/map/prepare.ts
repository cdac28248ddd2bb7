import { hostConfig, type HostConfig } from '../host';
import type { SimulationStore } from '../simulation/simulationStore';
import { simulationStore } from '../simulation/store';
import { showsStreets, type MapServicesStore } from './mapServices';
import { startZoom } from './mapRules';
import { chooseRenderer, prepareMaplibreRenderer } from './renderer';
import { mapServices } from './services';

/**
 * Readies the map while the welcome page shows. Without a Mapbox token the
 * map the view will show (the street map, or the bundled one when that is
 * off or failed) is made out of sight; on the Mapbox path only the library's
 * code is loaded, since that service is asked nothing before the map shows.
 * `place` is the element the map view will fill.
 */
export function prepareMap(
  place?: HTMLElement,
  sim: SimulationStore = simulationStore,
  services: MapServicesStore = mapServices,
  config: HostConfig = hostConfig(),
): void {
  const state = services.getState();
  if (chooseRenderer(config.mapboxToken, state.offline) === 'mapbox') {
    void import('./renderer/mapbox');
    return;
  }
  const { style, center, zoom } = sim.getState().map;
  const streets = showsStreets(state);
  prepareMaplibreRenderer({ styleId: style, center, zoom: startZoom(!streets, zoom), config, place, ...(streets ? { streetsUrl: state.streetsUrl } : {}) });
}
