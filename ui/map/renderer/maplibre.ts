import * as maplibregl from 'maplibre-gl';
import workerUrl from 'maplibre-gl/dist/maplibre-gl-worker.mjs?url';
import 'maplibre-gl/dist/maplibre-gl.css';
import { OFFLINE_TILE_PROTOCOL, offlineTiles } from '../offline/offlineTiles';
import { wrapGlMap, type GlMap, type GlMarkerClass } from './glMap';
import type { MapRenderer, RendererOptions } from './types';

// Served from the app's own scheme the library cannot find its worker by itself.
maplibregl.setWorkerUrl(workerUrl);
maplibregl.addProtocol(OFFLINE_TILE_PROTOCOL, offlineTiles.loadTile);

export type AheadOptions = Omit<RendererOptions, 'container' | 'onTokenRejected' | 'onError'> & {
  /** Where the view will be: made at its size, the map needs no redraw when it is taken over. */
  place?: HTMLElement;
};

/** A map made before its view exists; `attach` hands it over once. */
export interface AheadMap {
  attach(opts: RendererOptions): MapRenderer;
  discard(): void;
}

function createMap(container: HTMLElement, opts: AheadOptions, styleFor: (id: string) => unknown) {
  return new maplibregl.Map({
    container,
    style: styleFor(opts.styleId) as maplibregl.StyleSpecification,
    center: [opts.center.lng, opts.center.lat],
    zoom: opts.zoom,
    attributionControl: false,
  });
}

const wrap = (map: maplibregl.Map, styleFor: (id: string) => unknown) =>
  wrapGlMap('maplibre', map as unknown as GlMap, maplibregl.Marker as unknown as GlMarkerClass, styleFor);

export function createMaplibreRenderer(opts: RendererOptions, styleFor: (id: string) => unknown): MapRenderer {
  const map = createMap(opts.container, opts, styleFor);
  map.on('error', (e) => opts.onError?.(e.error));
  return wrap(map, styleFor);
}

/**
 * Creates the map now, in an element of its own kept out of sight and out of
 * reach of the pointer and of assistive technology, so that its data is
 * loaded and its first tiles drawn before the view asks for it. It fills
 * `opts.place` when given, else the window.
 */
export function createAheadMaplibre(opts: AheadOptions, styleFor: (id: string) => unknown, doc: Document = document): AheadMap {
  const element = doc.createElement('div');
  element.setAttribute('aria-hidden', 'true');
  element.inert = true;
  const position = opts.place ? 'absolute' : 'fixed';
  Object.assign(element.style, { position, inset: '0', visibility: 'hidden', pointerEvents: 'none', zIndex: '-1' });
  (opts.place ?? doc.body).appendChild(element);
  const map = createMap(element, opts, styleFor);
  let onError: RendererOptions['onError'];
  // Errors before the view takes the map (the street map's style refused, say) are kept for it.
  let early: unknown[] | null = [];
  map.on('error', (e) => (early ? early.push(e.error) : onError?.(e.error)));
  const renderer = wrap(map, styleFor);
  return {
    attach(target) {
      element.removeAttribute('style');
      element.removeAttribute('aria-hidden');
      element.inert = false;
      Object.assign(element.style, { width: '100%', height: '100%' });
      target.container.appendChild(element);
      onError = target.onError;
      const missed = early ?? [];
      early = null;
      // Told once the caller holds the map, so that it can tell them from a replaced map's.
      if (missed.length) setTimeout(() => missed.forEach((err) => onError?.(err)));
      map.resize();
      map.jumpTo({ center: [target.center.lng, target.center.lat], zoom: target.zoom });
      if (target.styleId !== opts.styleId) renderer.setStyle(target.styleId);
      return {
        ...renderer,
        remove() {
          renderer.remove();
          element.remove();
        },
      };
    },
    discard() {
      map.remove();
      element.remove();
    },
  };
}
