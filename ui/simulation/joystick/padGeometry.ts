// Where things are on the pad, from its size alone, in CSS px from its centre (y down).

export type Sector = 'up' | 'right' | 'down' | 'left';
export const SECTORS: readonly Sector[] = ['up', 'right', 'down', 'left'];

export const DEFAULT_PAD_SIZE = 130;
export const DEFAULT_ROTATION_SENSITIVITY = 1;

export interface PadGeometry {
  size: number;
  outer: number;
  inner: number;
  centre: number;
  /** Distance of the heading dot's centre from the pad centre. */
  dotDistance: number;
  dotRadius: number;
  dotBorder: number;
  /** The dot's glow, and how near its centre a press grabs it. */
  dotReach: number;
  discShadow: number;
}

/** Every element scales with the size; at 130 px these are the pad's reference measures. */
export function padGeometry(size = DEFAULT_PAD_SIZE): PadGeometry {
  const k = size / DEFAULT_PAD_SIZE;
  return {
    size,
    outer: size / 2,
    inner: (size * 0.68) / 2,
    centre: (size * 0.24) / 2,
    dotDistance: size * 0.42,
    dotRadius: 7 * k,
    dotBorder: 3 * k,
    dotReach: 12 * k,
    discShadow: 4 * k,
  };
}

/** The sector of a point, or null nearer than the centre button or beyond the inner disc. */
export function sectorAt(x: number, y: number, g: PadGeometry): Sector | null {
  const r = Math.hypot(x, y);
  if (r < g.centre || r > g.inner) return null;
  const a = Math.atan2(y, x);
  if (a >= (-3 * Math.PI) / 4 && a < -Math.PI / 4) return 'up';
  if (a >= -Math.PI / 4 && a < Math.PI / 4) return 'right';
  if (a >= Math.PI / 4 && a < (3 * Math.PI) / 4) return 'down';
  return 'left';
}

/** The pointer's angle: 0 at the top, clockwise, like a heading. */
export const pointerAngle = (x: number, y: number) => Math.atan2(x, -y);

export const dotCentre = (heading: number, g: PadGeometry) => ({
  x: Math.sin(heading) * g.dotDistance,
  y: -Math.cos(heading) * g.dotDistance,
});

export type PadTarget = { kind: 'dot' } | { kind: 'ring' } | { kind: 'centre' } | { kind: 'sector'; sector: Sector } | null;

/** What a press at (x, y) lands on; the dot wins over the ring it sits on. */
export function targetAt(x: number, y: number, heading: number, g: PadGeometry): PadTarget {
  const dot = dotCentre(heading, g);
  if (Math.hypot(x - dot.x, y - dot.y) <= g.dotReach) return { kind: 'dot' };
  const r = Math.hypot(x, y);
  if (r <= g.centre) return { kind: 'centre' };
  if (r > g.inner && r <= g.outer) return { kind: 'ring' };
  const sector = sectorAt(x, y, g);
  return sector ? { kind: 'sector', sector } : null;
}

export type Highlight = Record<Sector, number>;
export const NO_HIGHLIGHT: Highlight = { up: 0, right: 0, down: 0, left: 0 };

/** One frame of easing: each strength goes 15 % of the way to 1 (the lit sector) or 0, snapping within 0.01. */
export function easeHighlight(h: Highlight, lit: Sector | null): { next: Highlight; settled: boolean } {
  const next = { ...h };
  let settled = true;
  for (const s of SECTORS) {
    const target = s === lit ? 1 : 0;
    const v = h[s] + (target - h[s]) * 0.15;
    if (Math.abs(target - v) < 0.01) next[s] = target;
    else {
      next[s] = v;
      settled = false;
    }
  }
  return { next, settled };
}
