// Draws the welcome illustration: an isometric city map with a glowing pin.
//   node ui/assets/src/draw-welcome-map.mjs > ui/assets/src/welcome-map.svg
//   rsvg-convert -w 640 -h 640 ui/assets/src/welcome-map.svg -o ui/assets/welcome-map.png
// Deterministic: a fixed-seed generator picks the building heights.

const N = 12; // ground cells per side
const S = 28; // pixels per cell along an axis
const CX = 320;
const TOP = 150;
const COS = Math.cos(Math.PI / 6);

const iso = (x, y, z = 0) => [CX + (x - y) * COS * S, TOP + (x + y) * 0.5 * S - z];
const pts = (list) => list.map(([x, y, z]) => iso(x, y, z).map((v) => v.toFixed(1)).join(',')).join(' ');
const poly = (list, fill, extra = '') => `<polygon points="${pts(list)}" fill="${fill}"${extra}/>`;

let seed = 7;
const rand = () => {
  seed = (seed * 16807) % 2147483647;
  return seed / 2147483647;
};

const out = [];
const push = (s) => out.push(s);

// Streets every 3 cells; a river along one edge; two parks.
const STREET = new Set([0, 3, 6, 9, 12]);
const isRiver = (x, y) => y >= 10.2;
const PARKS = [
  [6.4, 0.4, 8.6, 2.6],
  [0.4, 6.4, 2.6, 8.6],
];
const PIN = [7.5, 7.5];

// Ground slab
push(poly([[0, 0], [N, 0], [N, N], [0, N]], '#22324d'));
push(poly([[0, N, 0], [N, N, 0], [N, N, -14], [0, N, -14]], '#172338'));
push(poly([[N, 0, 0], [N, N, 0], [N, N, -14], [N, 0, -14]], '#121c2e'));

// River
push(poly([[0, 10.2], [N, 10.2], [N, N], [0, N]], '#1d5a86'));
for (let i = 0; i < 6; i++) {
  const x = 0.8 + i * 2;
  push(`<polyline points="${pts([[x, 11], [x + 0.8, 11]])}" stroke="#4aa3d8" stroke-width="2" stroke-linecap="round" opacity="0.6"/>`);
}

// Streets
for (const s of STREET) {
  if (s === N) continue;
  push(poly([[s + 0.05, 0], [s + 0.35, 0], [s + 0.35, 10.2], [s + 0.05, 10.2]], '#34496b'));
  push(poly([[0, s + 0.05], [N, s + 0.05], [N, s + 0.35], [0, s + 0.35]], '#34496b'));
}

// Parks with trees
const trees = [];
for (const [x0, y0, x1, y1] of PARKS) {
  push(poly([[x0, y0], [x1, y0], [x1, y1], [x0, y1]], '#2c6b58'));
  for (let tx = x0 + 0.4; tx < x1; tx += 0.7) {
    for (let ty = y0 + 0.4; ty < y1; ty += 0.7) {
      if (rand() < 0.6) trees.push([tx + rand() * 0.2, ty + rand() * 0.2]);
    }
  }
}

// Route: from a start point along the streets to the pin, drawn glowing.
const ROUTE = [[0.8, 9.2], [6.2, 9.2], [6.2, 7.5], PIN];
const routePts = pts(ROUTE.map(([x, y]) => [x, y, 0]));
push(`<polyline points="${routePts}" fill="none" stroke="#4dd0e1" stroke-width="9" stroke-linejoin="round" stroke-linecap="round" opacity="0.25" filter="url(#soft)"/>`);
push(`<polyline points="${routePts}" fill="none" stroke="#67e8f9" stroke-width="3.5" stroke-linejoin="round" stroke-linecap="round" stroke-dasharray="10 7"/>`);
const [sx, sy] = iso(...ROUTE[0]);
push(`<ellipse cx="${sx.toFixed(1)}" cy="${sy.toFixed(1)}" rx="9" ry="5" fill="#67e8f9"/>`);
push(`<ellipse cx="${sx.toFixed(1)}" cy="${sy.toFixed(1)}" rx="4" ry="2.3" fill="#0f1b30"/>`);

// Buildings and trees, painted back to front.
const items = [];
for (let bx = 0; bx < 4; bx++) {
  for (let by = 0; by < 4; by++) {
    const x0 = bx * 3 + 0.35;
    const y0 = by * 3 + 0.35;
    if (by === 3) continue; // river side
    const inPark = PARKS.some(([px, py]) => Math.abs(px - (x0 + 0.05)) < 0.5 && Math.abs(py - (y0 + 0.05)) < 0.5);
    if (inPark) continue;
    const near = (x, y) => Math.hypot(x - PIN[0], y - PIN[1]) < 2.1 || (x > PIN[0] - 1 && y > PIN[1] - 1 && x + y > PIN[0] + PIN[1]);
    for (let i = 0; i < 2; i++) {
      for (let j = 0; j < 2; j++) {
        const x = x0 + 0.2 + i * 1.3;
        const y = y0 + 0.2 + j * 1.3;
        if (near(x + 0.5, y + 0.5) || rand() < 0.22) continue;
        const h = 12 + Math.floor(rand() * 44) + (bx === 1 && by === 0 ? 36 : 0);
        items.push({ kind: 'b', x, y, w: 1.0, d: 1.0, h, depth: x + y + 2 });
      }
    }
  }
}
for (const [x, y] of trees) items.push({ kind: 't', x, y, depth: x + y });
items.sort((a, b) => a.depth - b.depth);

const SHADES = [
  ['#6f8fc4', '#46618f', '#34496f'],
  ['#7aa2d6', '#4e6c9d', '#3a527d'],
  ['#5f7fb5', '#3f5886', '#2f4266'],
];
for (const it of items) {
  if (it.kind === 't') {
    const [tx, ty] = iso(it.x, it.y);
    push(`<ellipse cx="${tx.toFixed(1)}" cy="${(ty + 1).toFixed(1)}" rx="5" ry="2.5" fill="#1f4d40"/>`);
    push(`<circle cx="${tx.toFixed(1)}" cy="${(ty - 6).toFixed(1)}" r="6" fill="#3f9a76"/>`);
    push(`<circle cx="${(tx - 1.5).toFixed(1)}" cy="${(ty - 8).toFixed(1)}" r="2.5" fill="#5fc196"/>`);
    continue;
  }
  const { x, y, w, d, h } = it;
  const [top, left, right] = SHADES[Math.floor(rand() * SHADES.length)];
  push(poly([[x, y + d, 0], [x + w, y + d, 0], [x + w, y + d, h], [x, y + d, h]], left));
  push(poly([[x + w, y, 0], [x + w, y + d, 0], [x + w, y + d, h], [x + w, y, h]], right));
  push(poly([[x, y, h], [x + w, y, h], [x + w, y + d, h], [x, y + d, h]], top));
  // A few lit windows on the front faces.
  for (let k = 10; k < h - 6; k += 12) {
    if (rand() < 0.55) {
      const a = 0.2 + rand() * 0.45;
      push(poly([[x + a, y + d, k], [x + a + 0.18, y + d, k], [x + a + 0.18, y + d, k + 5], [x + a, y + d, k + 5]], '#fde68a', ' opacity="0.75"'));
    }
    if (rand() < 0.45) {
      const a = 0.2 + rand() * 0.45;
      push(poly([[x + w, y + a, k], [x + w, y + a + 0.18, k], [x + w, y + a + 0.18, k + 5], [x + w, y + a, k + 5]], '#fcd34d', ' opacity="0.55"'));
    }
  }
}

// The glowing pin.
const [px, py] = iso(...PIN);
const pin = [];
pin.push(`<ellipse cx="${px}" cy="${py}" rx="92" ry="53" fill="url(#pinGlow)"/>`);
for (const [rx, op] of [[64, 0.35], [44, 0.55], [24, 0.9]]) {
  pin.push(`<ellipse cx="${px}" cy="${py}" rx="${rx}" ry="${(rx * 0.577).toFixed(1)}" fill="none" stroke="#fb7185" stroke-width="2.5" opacity="${op}"/>`);
}
pin.push(`<ellipse cx="${px}" cy="${py}" rx="11" ry="6" fill="#0b1220" opacity="0.6"/>`);
const head = 30;
const hy = py - 96;
pin.push(
  `<path d="M${px} ${py - 4} C${px - 10} ${hy + 58} ${px - head} ${hy + 30} ${px - head} ${hy} A${head} ${head} 0 1 1 ${px + head} ${hy} C${px + head} ${hy + 30} ${px + 10} ${hy + 58} ${px} ${py - 4} Z" fill="url(#pinFill)" filter="url(#pinShadow)"/>`,
);
pin.push(`<circle cx="${px}" cy="${hy}" r="12" fill="#fff"/>`);
pin.push(`<circle cx="${px - 11}" cy="${hy - 12}" r="7" fill="#fff" opacity="0.25"/>`);
push(pin.join('\n'));

const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="640" height="640" viewBox="0 0 640 640">
<defs>
  <radialGradient id="sky" cx="0.5" cy="0.42" r="0.75">
    <stop offset="0" stop-color="#24426d"/>
    <stop offset="0.6" stop-color="#162a49"/>
    <stop offset="1" stop-color="#0d1829"/>
  </radialGradient>
  <radialGradient id="pinGlow" cx="0.5" cy="0.5" r="0.5">
    <stop offset="0" stop-color="#fb7185" stop-opacity="0.75"/>
    <stop offset="0.45" stop-color="#f43f5e" stop-opacity="0.25"/>
    <stop offset="1" stop-color="#f43f5e" stop-opacity="0"/>
  </radialGradient>
  <linearGradient id="pinFill" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#fb7185"/>
    <stop offset="1" stop-color="#e11d48"/>
  </linearGradient>
  <filter id="pinShadow" x="-50%" y="-50%" width="200%" height="200%">
    <feGaussianBlur in="SourceAlpha" stdDeviation="6"/>
    <feOffset dy="6"/>
    <feComponentTransfer><feFuncA type="linear" slope="0.45"/></feComponentTransfer>
    <feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>
  </filter>
  <filter id="soft" x="-10%" y="-10%" width="120%" height="120%">
    <feGaussianBlur stdDeviation="3"/>
  </filter>
</defs>
<rect width="640" height="640" fill="url(#sky)"/>
${[...Array(26)].map(() => `<circle cx="${(rand() * 640).toFixed(0)}" cy="${(rand() * 150).toFixed(0)}" r="${(0.6 + rand() * 1.2).toFixed(1)}" fill="#cfe3ff" opacity="${(0.25 + rand() * 0.5).toFixed(2)}"/>`).join('\n')}
${out.join('\n')}
</svg>
`;
process.stdout.write(svg);
