import { labelTextField } from '../mapRules';
import type { MapRenderer } from '../renderer/types';
import type { MapContext, MapPart } from './types';

export interface UiLanguage {
  current(): string;
  onChange(fn: () => void): () => void;
}

/** Loads the store's style and writes the labels in the UI language, after every style load too. */
export function createMapStyle(ctx: MapContext, language: UiLanguage): MapPart {
  const applyLabels = (map = ctx.map()) => {
    if (!map) return;
    const field = labelTextField(language.current());
    try {
      for (const id of map.textLayers()) {
        try {
          map.setLayoutProperty(id, 'text-field', field);
        } catch {
          // the layer keeps its own labels
        }
      }
    } catch {
      // the style is not there yet; the next style load tries again
    }
  };
  const unlisten = language.onChange(() => applyLabels());

  return {
    beforeLoad: true,
    mapReady: (map: MapRenderer) => applyLabels(map),
    styleLoaded: (map: MapRenderer) => applyLabels(map),
    storeChanged(s, prev, map) {
      if (s.map.style !== prev.map.style) map.setStyle(s.map.style);
    },
    dispose: unlisten,
  };
}
