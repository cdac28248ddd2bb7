// Draws the app icon (a map pin on a rounded square) as SVG on stdout.
//   node ui/assets/src/draw-app-icon.mjs > ui/assets/src/app-icon.svg
const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <defs>
    <linearGradient id="bg" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#22d3ee"/>
      <stop offset="1" stop-color="#2563eb"/>
    </linearGradient>
    <radialGradient id="glow" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="#ffffff" stop-opacity="0.55"/>
      <stop offset="1" stop-color="#ffffff" stop-opacity="0"/>
    </radialGradient>
  </defs>
  <rect x="4" y="4" width="120" height="120" rx="28" fill="url(#bg)"/>
  <ellipse cx="64" cy="102" rx="26" ry="8" fill="url(#glow)"/>
  <path fill="#ffffff" fill-rule="evenodd"
    d="M64 104 C56 92 36 74 36 52 A28 28 0 1 1 92 52 C92 74 72 92 64 104 Z M64 41 A11 11 0 1 0 64.01 41 Z"/>
</svg>
`;
process.stdout.write(svg);
