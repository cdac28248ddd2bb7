import type { SimulationData } from '../simulation/simulationStore';
import type { LatLng, SimulationMode } from '../simulation/types';

/** The click-versus-double-click window. */
export const CLICK_DELAY_MS = 200;

/** What a click (or a search pick) does in the current state. */
export type ClickEffect = { kind: 'teleportTarget'; point: LatLng; keepCardInView: boolean } | { kind: 'addRoutePoint'; point: LatLng } | null;

type ClickInputs = Pick<SimulationData, 'mode' | 'isRouteSimulating' | 'isMultiTeleportNavigating'>;

export function clickEffect(state: ClickInputs, point: LatLng, mode: SimulationMode = state.mode): ClickEffect {
  switch (mode) {
    case 'teleport':
      return { kind: 'teleportTarget', point, keepCardInView: true };
    case 'route':
      return state.isRouteSimulating ? null : { kind: 'teleportTarget', point, keepCardInView: false };
    case 'multiTeleport':
      return state.isMultiTeleportNavigating ? null : { kind: 'addRoutePoint', point };
    case 'multiRoute':
      return state.isRouteSimulating ? null : { kind: 'addRoutePoint', point };
    default:
      return null;
  }
}

/** Screen offset of a search flight: room for the teleport card above the place. */
export const searchFlyOffset = (mode: SimulationMode): [number, number] =>
  mode === 'teleport' || mode === 'route' ? [0, 140] : [0, 0];

export const ZOOM_EPSILON = 0.01;

/** The offline map has no streets: deeper than this it shows only land, so it opens no closer. */
export const OFFLINE_START_ZOOM_MAX = 10;
export const startZoom = (worldMap: boolean, storeZoom: number) => (worldMap ? Math.min(storeZoom, OFFLINE_START_ZOOM_MAX) : storeZoom);
export const CENTER_EPSILON = 0.0001;

export const zoomNeedsEase = (storeZoom: number, mapZoom: number) => Math.abs(storeZoom - mapZoom) > ZOOM_EPSILON;

export const centerNeedsEase = (store: LatLng, map: LatLng) =>
  Math.abs(store.lat - map.lat) > CENTER_EPSILON || Math.abs(store.lng - map.lng) > CENTER_EPSILON;

/** Longer hops take longer, within 200..800 ms. */
export function centerEaseDuration(from: LatLng, to: LatLng): number {
  const ms = (Math.abs(to.lat - from.lat) + Math.abs(to.lng - from.lng)) * 20000;
  return Math.min(800, Math.max(200, ms));
}

export const CARD_WIDTH = 360;
export const DEFAULT_CARD_HEIGHT = 280;

/**
 * The pan (in px) that brings the teleport card above a target at screen (x, y)
 * into a W × H map; {0, 0} when it already fits.
 */
export function cardInViewPan(x: number, y: number, width: number, height: number, cardHeight = DEFAULT_CARD_HEIGHT): { dx: number; dy: number } {
  let dy = 0;
  const top = y - cardHeight - 30;
  if (top < 80) dy = top - 80;
  if (y + 30 > height - 40) dy = y + 30 - (height - 40);
  let dx = 0;
  const half = CARD_WIDTH / 2;
  if (x - half < 16) dx = x - half - 16;
  if (x + half > width - 16) dx = x + half - (width - 16);
  return { dx, dy };
}

const LABEL_CODES: Record<string, string> = {
  'zh-CN': 'zh-Hans',
  'zh-TW': 'zh-Hant',
  en: 'en',
  ja: 'ja',
  ko: 'ko',
  es: 'es',
  pt: 'pt',
  fr: 'fr',
  de: 'de',
  ru: 'ru',
  ar: 'ar',
  vi: 'vi',
  th: 'en',
};

/** The map's "name_<code>" suffix for a UI language. */
export const labelLanguage = (uiLanguage: string): string => LABEL_CODES[uiLanguage] ?? 'en';

export const labelTextField = (uiLanguage: string): unknown[] => [
  'coalesce',
  ['get', `name_${labelLanguage(uiLanguage)}`],
  ['get', 'name_en'],
  ['get', 'name'],
];

/** Initial bearing in degrees, 0..360, clockwise from north. */
export function bearingDegrees(from: LatLng, to: LatLng): number {
  const rad = Math.PI / 180;
  const φ1 = from.lat * rad;
  const φ2 = to.lat * rad;
  const Δλ = (to.lng - from.lng) * rad;
  const θ = Math.atan2(Math.sin(Δλ) * Math.cos(φ2), Math.cos(φ1) * Math.sin(φ2) - Math.sin(φ1) * Math.cos(φ2) * Math.cos(Δλ));
  return ((θ / rad) + 360) % 360;
}

/** Quadratic ease-in-out of t in 0..1. */
export const easeInOutQuad = (t: number) => (t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t);

/** The follow-camera's offset after one decay step; parts below 1e-6 become 0, and it switches off with both at 0. */
export function decayOffset(offset: { lat: number; lng: number; active: boolean }, factor: number) {
  const shrink = (v: number) => (Math.abs(v * factor) < 0.000001 ? 0 : v * factor);
  const lat = shrink(offset.lat);
  const lng = shrink(offset.lng);
  return { lat, lng, active: offset.active && (lat !== 0 || lng !== 0) };
}
