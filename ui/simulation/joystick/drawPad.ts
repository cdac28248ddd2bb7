import type { PadColours } from './padColours';
import { dotCentre, SECTORS, type Highlight, type PadGeometry, type Sector } from './padGeometry';

export interface PadPicture {
  heading: number;
  highlight: Highlight;
  autoWalk: boolean;
  colours: PadColours;
  geometry: PadGeometry;
}

/** Middle angle of each sector on the canvas (0 = east, y down). */
const SECTOR_ANGLE: Record<Sector, number> = { up: -Math.PI / 2, right: 0, down: Math.PI / 2, left: Math.PI };

/** Draws the whole pad; the context is already scaled to CSS px with the origin at the pad centre. */
export function drawPad(c: CanvasRenderingContext2D, { heading, highlight, autoWalk, colours: k, geometry: g }: PadPicture): void {
  const { outer, inner, centre } = g;
  c.clearRect(-outer, -outer, g.size, g.size);

  // Outer ring: a gradient across the pad along the heading, brightest where it points.
  const hx = Math.sin(heading) * outer;
  const hy = -Math.cos(heading) * outer;
  const ring = c.createLinearGradient(-hx, -hy, hx, hy);
  k.outer.forEach((stop, i) => ring.addColorStop(i / 2, stop));
  c.beginPath();
  c.arc(0, 0, outer - 1, 0, Math.PI * 2);
  c.fillStyle = ring;
  c.fill();

  c.save();
  c.shadowColor = k.discShadow;
  c.shadowBlur = g.discShadow;
  c.beginPath();
  c.arc(0, 0, inner, 0, Math.PI * 2);
  c.fillStyle = k.disc;
  c.fill();
  c.restore();

  for (const s of SECTORS) {
    const strength = highlight[s];
    if (strength <= 0) continue;
    const mid = SECTOR_ANGLE[s];
    const lit = c.createRadialGradient(0, 0, centre, 0, 0, inner);
    lit.addColorStop(0, k.hovered[0]);
    lit.addColorStop(1, k.hovered[1]);
    c.save();
    c.globalAlpha = strength;
    c.beginPath();
    c.arc(0, 0, inner, mid - Math.PI / 4, mid + Math.PI / 4);
    c.arc(0, 0, centre, mid + Math.PI / 4, mid - Math.PI / 4, true);
    c.closePath();
    c.fillStyle = lit;
    c.fill();
    c.restore();
  }

  c.strokeStyle = k.cross;
  c.lineWidth = 1;
  c.beginPath();
  for (const a of [Math.PI / 4, (3 * Math.PI) / 4, (5 * Math.PI) / 4, (7 * Math.PI) / 4]) {
    c.moveTo(Math.cos(a) * centre, Math.sin(a) * centre);
    c.lineTo(Math.cos(a) * inner, Math.sin(a) * inner);
  }
  c.stroke();

  const mid = (centre + inner) / 2;
  const arm = g.size * 0.045;
  for (const s of SECTORS) {
    const a = SECTOR_ANGLE[s];
    c.save();
    c.translate(Math.cos(a) * mid, Math.sin(a) * mid);
    c.rotate(a);
    c.strokeStyle = highlight[s] > 0.5 ? k.chevronHovered : k.chevron;
    c.lineWidth = Math.max(1.5, g.size / 65);
    c.lineCap = 'round';
    c.lineJoin = 'round';
    c.beginPath();
    c.moveTo(-arm / 2, -arm);
    c.lineTo(arm / 2, 0);
    c.lineTo(-arm / 2, arm);
    c.stroke();
    c.restore();
  }

  c.beginPath();
  c.arc(0, 0, centre, 0, Math.PI * 2);
  c.fillStyle = autoWalk ? k.accent : k.centre;
  c.fill();
  c.strokeStyle = autoWalk ? k.accent : k.centreBorder;
  c.lineWidth = 1;
  c.stroke();
  drawPlayPause(c, autoWalk, centre, autoWalk ? k.iconOnAccent : k.icon);

  const dot = dotCentre(heading, g);
  if (k.dotGlow) {
    const glow = c.createRadialGradient(dot.x, dot.y, 0, dot.x, dot.y, g.dotReach);
    glow.addColorStop(0, k.dotGlow[0]);
    glow.addColorStop(0.6, k.dotGlow[1]);
    glow.addColorStop(1, k.dotGlow[2]);
    c.beginPath();
    c.arc(dot.x, dot.y, g.dotReach, 0, Math.PI * 2);
    c.fillStyle = glow;
    c.fill();
  }
  c.beginPath();
  c.arc(dot.x, dot.y, g.dotRadius, 0, Math.PI * 2);
  c.fillStyle = k.dot;
  c.fill();
  c.lineWidth = g.dotBorder;
  c.strokeStyle = k.dotBorder;
  c.stroke();
}

function drawPlayPause(c: CanvasRenderingContext2D, paused: boolean, r: number, colour: string) {
  const s = r * 0.45;
  c.fillStyle = colour;
  if (paused) {
    const w = s * 0.45;
    c.fillRect(-s * 0.7, -s, w, s * 2);
    c.fillRect(s * 0.7 - w, -s, w, s * 2);
    return;
  }
  c.beginPath();
  c.moveTo(-s * 0.6, -s);
  c.lineTo(s, 0);
  c.lineTo(-s * 0.6, s);
  c.closePath();
  c.fill();
}
