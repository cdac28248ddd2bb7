import { useEffect, useRef, useState } from 'react';
import { useStore } from 'zustand';
import { MapPin, Search, X } from '../../assets/icons';
import { useTranslate } from '../../shell/i18n';
import { formatCoords } from '../../simulation/format';
import { SEARCH_SELECT_EVENT } from '../events';
import type { Geocoder } from './geocoding';
import { createPlaceSearch } from './placeSearch';
import { appGeocoder } from './services';
import '../../assets/styles/search.css';

const announce = (place: { lat: number; lng: number }) => window.dispatchEvent(new CustomEvent(SEARCH_SELECT_EVENT, { detail: place }));

/** The place search field at the map's top start corner. */
export function PlaceSearchBox({ geocoder = appGeocoder }: { geocoder?: Pick<Geocoder, 'searchPlaces'> }) {
  const { t } = useTranslate();
  const [search] = useState(() => createPlaceSearch({ geocoder, onSelect: announce }));
  const { text, suggestions, open } = useStore(search.store, (s) => s);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const onPress = (e: MouseEvent) => {
      if (!root.current?.contains(e.target as Node)) search.close();
    };
    document.addEventListener('mousedown', onPress);
    return () => {
      document.removeEventListener('mousedown', onPress);
      search.dispose();
    };
  }, [search]);

  return (
    <div className="place-search" ref={root} data-testid="place-search">
      <div className="place-search__field floating-panel">
        <Search size={16} className="place-search__icon" />
        <input
          type="text"
          data-testid="place-search-input"
          value={text}
          placeholder={t('search.placeholder')}
          onChange={(e) => search.type(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') search.enter();
          }}
        />
        {text && (
          <button type="button" className="place-search__clear" data-testid="place-search-clear" aria-label={t('search.clear')} title={t('search.clear')} onClick={() => search.clear()}>
            <X size={14} />
          </button>
        )}
      </div>
      {open && suggestions.length > 0 && (
        <ul className="place-search__list floating-panel" role="listbox" data-testid="place-search-list">
          {suggestions.map((s, i) => (
            <li key={`${i}-${s.place_name}`} role="option" aria-selected={false}>
              <button type="button" className="place-search__item" data-testid="place-search-item" onClick={() => search.pick(s)}>
                <MapPin size={16} className="place-search__pin" />
                <span className="place-search__texts">
                  <span className="place-search__name">{s.place_name}</span>
                  <span className="place-search__coords">{formatCoords({ lat: s.center[1], lng: s.center[0] })}</span>
                </span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
