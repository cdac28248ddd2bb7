import type { LatLng } from '../types';

/** Full width of the drift band in degrees: ±0.00005°, about ±5.5 m in latitude. */
const SPAN_DEG = 0.0001;

/**
 * The wavy-mode drift at wall-clock time `t` (ms): taken from the time's last
 * digits rather than a random source, so the same millisecond always drifts the same way.
 */
export function wavyOffset(t: number): LatLng {
  const ms = Math.floor(t);
  return {
    lat: ((ms % 100) / 100 - 0.5) * SPAN_DEG,
    lng: (((ms / 100) % 100) / 100 - 0.5) * SPAN_DEG,
  };
}

export function wavyPosition(target: LatLng, t: number): LatLng {
  const o = wavyOffset(t);
  return { lat: target.lat + o.lat, lng: target.lng + o.lng };
}
