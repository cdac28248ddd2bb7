import { useState } from 'react';
import { useStore } from 'zustand';
import { Bookmark, Globe, MapIcon } from '../../assets/icons';
import { useTranslate } from '../../shell/i18n';
import { darkThemeInForce, SATELLITE_MAP_STYLE, type SimulationState, type SimulationStore } from '../../simulation/simulationStore';
import type { MapServicesStore } from '../mapServices';

export interface MapStylePickerProps {
  sim: SimulationStore;
  services: MapServicesStore;
  onOpenBookmarks(): void;
}

/**
 * The style toggle and the bookmarks button, in a column at the map's top
 * right. With Mapbox: Standard or Satellite. Without it: the street map
 * (light or dark with the theme) or the bundled world map, where a street
 * map is configured; maplibre has no satellite imagery.
 */
export function MapStylePicker({ sim, services, onOpenBookmarks }: MapStylePickerProps) {
  const { t } = useTranslate();
  const [open, setOpen] = useState(false);
  const satelliteStyle = useStore(sim, (s) => s.map.style === SATELLITE_MAP_STYLE);
  const { offline, streetsUrl, streets } = useStore(services, (s) => s);
  const offerWorld = offline && streetsUrl !== '';
  const world = offerWorld && streets !== 'on';
  const satellite = !offerWorld && satelliteStyle;
  const choose = (apply: (s: SimulationState) => void) => {
    apply(sim.getState());
    setOpen(false);
  };
  const standard = !satellite && !world;
  return (
    <div className="map-controls" data-testid="map-controls">
      <div className="map-controls__row">
        {open && (
          <div className="map-style-picker floating-panel" data-testid="map-style-picker">
            <button
              type="button"
              className={`map-style-option${standard ? ' map-style-option--active' : ''}`}
              data-testid="map-style-standard"
              aria-pressed={standard}
              onClick={() =>
                choose((s) => {
                  s.setThemeStyle(darkThemeInForce());
                  if (offerWorld) services.getState().useStreets();
                })
              }
            >
              <span className="map-style-option__preview map-style-option__preview--standard">
                <MapIcon size={22} />
              </span>
              <span className="map-style-option__label">{t('map.style.normal')}</span>
            </button>
            {offerWorld ? (
              <button
                type="button"
                className={`map-style-option${world ? ' map-style-option--active' : ''}`}
                data-testid="map-style-world"
                aria-pressed={world}
                onClick={() => choose(() => services.getState().useWorldMap())}
              >
                <span className="map-style-option__preview map-style-option__preview--standard">
                  <Globe size={22} />
                </span>
                <span className="map-style-option__label">{t('map.style.world')}</span>
              </button>
            ) : (
              <button
                type="button"
                className={`map-style-option${satellite ? ' map-style-option--active' : ''}`}
                data-testid="map-style-satellite"
                aria-pressed={satellite}
                disabled={offline}
                onClick={() => choose((s) => s.setMapStyle(SATELLITE_MAP_STYLE))}
              >
                <span className="map-style-option__preview map-style-option__preview--satellite">
                  <Globe size={22} />
                </span>
                <span className="map-style-option__label">{t('map.style.satellite')}</span>
              </button>
            )}
          </div>
        )}
        <span className="map-tip-anchor">
          <button
            type="button"
            className={`map-control-btn floating-panel${open ? ' map-control-btn--active' : ''}`}
            data-testid="map-style-toggle"
            aria-label={t('map.style.title')}
            aria-expanded={open}
            onClick={() => setOpen((o) => !o)}
          >
            <MapIcon size={16} />
          </button>
          {!open && <span className="map-tip" role="tooltip">{t('map.style.title')}</span>}
        </span>
      </div>
      <span className="map-tip-anchor">
        <button
          type="button"
          className="map-control-btn floating-panel"
          data-testid="map-bookmarks-btn"
          aria-label={t('bookmark.title')}
          onClick={onOpenBookmarks}
        >
          <Bookmark size={16} />
        </button>
        <span className="map-tip" role="tooltip">{t('bookmark.title')}</span>
      </span>
    </div>
  );
}
