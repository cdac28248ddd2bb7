import { formatCoords } from '../../simulation/format';
import type { LatLng } from '../../simulation/types';
import type { Bookmark, BookmarkInput, BookmarkType } from './types';

const isPoint = (p: unknown): p is LatLng =>
  p != null && typeof p === 'object' && typeof (p as LatLng).lat === 'number' && typeof (p as LatLng).lng === 'number';

/** The same place when both coordinates agree to 6 decimals. */
export const samePlace = (a: LatLng, b: LatLng) => a.lat.toFixed(6) === b.lat.toFixed(6) && a.lng.toFixed(6) === b.lng.toFixed(6);

const samePoints = (a: unknown, b: unknown) =>
  Array.isArray(a) && Array.isArray(b) && a.length === b.length && a.every((p, i) => isPoint(p) && isPoint(b[i]) && samePlace(p, b[i]));

const sameOptionalPlace = (a: unknown, b: unknown) => isPoint(a) && isPoint(b) && samePlace(a, b);

/** Whether a stored record stands for the same place or path as the probe. */
export function contentEqual(a: Pick<BookmarkInput, 'type' | 'point' | 'points' | 'routeStart' | 'routeEnd'>, b: typeof a): boolean {
  if (a.type !== b.type) return false;
  switch (a.type) {
    case 'teleport':
      return sameOptionalPlace(a.point, b.point);
    case 'multiTeleport':
    case 'multiRoute':
      return samePoints(a.points, b.points);
    case 'route':
      return sameOptionalPlace(a.routeStart, b.routeStart) && sameOptionalPlace(a.routeEnd, b.routeEnd);
    default:
      return false;
  }
}

/** The coordinates under a bookmark's title; also what the panel's search matches besides the name. */
export function coordinateSummary(b: Partial<BookmarkInput>): string {
  switch (b.type) {
    case 'teleport':
      return isPoint(b.point) ? formatCoords(b.point) : '';
    case 'multiTeleport':
    case 'multiRoute': {
      const pts = Array.isArray(b.points) ? b.points.filter(isPoint) : [];
      if (pts.length === 0) return '';
      if (pts.length === 1) return formatCoords(pts[0]);
      return `${formatCoords(pts[0])} → ${formatCoords(pts[pts.length - 1])}`;
    }
    case 'route':
      return isPoint(b.routeStart) && isPoint(b.routeEnd) ? `${formatCoords(b.routeStart)} → ${formatCoords(b.routeEnd)}` : '';
    default:
      return '';
  }
}

/** The producers' field order per kind; `id` and `createdAt` follow. */
const FIELD_ORDER: Record<BookmarkType, readonly (keyof BookmarkInput)[]> = {
  teleport: ['type', 'name', 'point'],
  multiTeleport: ['type', 'name', 'startName', 'endName', 'points'],
  route: ['type', 'name', 'startName', 'endName', 'routeStart', 'routeEnd', 'routePlanning'],
  multiRoute: ['type', 'name', 'startName', 'endName', 'points'],
};

/** A new record as it is written: the producer's fields in order, then id and createdAt; empty fields left out. */
export function completeRecord(input: BookmarkInput, id: string, createdAt: number): Bookmark {
  const out: Record<string, unknown> = {};
  for (const key of FIELD_ORDER[input.type] ?? Object.keys(input)) {
    const v = input[key as keyof BookmarkInput];
    if (v !== undefined && v !== null) out[key] = v;
  }
  out.id = id;
  out.createdAt = createdAt;
  return out as unknown as Bookmark;
}

export type TypeFilter = BookmarkType | 'all';

/** The panel's list: by type chip, then by name or summary containing the text, case-insensitively; stored order. */
export function filterBookmarks(list: readonly Bookmark[], type: TypeFilter, text: string): Bookmark[] {
  const needle = text.toLowerCase();
  return list.filter(
    (b) =>
      (type === 'all' || b.type === type) &&
      (needle === '' || String(b.name ?? '').toLowerCase().includes(needle) || coordinateSummary(b).toLowerCase().includes(needle)),
  );
}
