import type { LatLng } from './types';

/** "39.904200, 116.407400" */
export function formatCoords(p: LatLng): string {
  return `${p.lat.toFixed(6)}, ${p.lng.toFixed(6)}`;
}

/** Always kilometres with two decimals: 999 m → "1.00 km". */
export function formatDistance(meters: number): string {
  return `${(meters / 1000).toFixed(2)} km`;
}

const pad2 = (n: number) => String(n).padStart(2, '0');

function clockParts(s: number) {
  return {
    h: Math.floor(s / 3600),
    m: Math.floor((s % 3600) / 60),
    s: Math.floor(s % 60),
  };
}

/** Cooldowns: "mm:ss", or "h:mm:ss" from one hour on. */
export function formatClock(seconds: number): string {
  const { h, m, s } = clockParts(seconds);
  return h >= 1 ? `${h}:${pad2(m)}:${pad2(s)}` : `${pad2(m)}:${pad2(s)}`;
}

/** Route times: like formatClock with two-digit hours. */
export function formatEta(seconds: number): string {
  const { h, m, s } = clockParts(seconds);
  return h >= 1 ? `${pad2(h)}:${pad2(m)}:${pad2(s)}` : `${pad2(m)}:${pad2(s)}`;
}
