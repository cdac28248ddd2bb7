import type { LatLng } from '../types';

export const GPX_MIME = 'application/gpx+xml';
const GPX_NAMESPACE = 'http://www.topografix.com/GPX/1/1';

/** Text content only: apostrophes stay. */
export const escapeXml = (text: string) =>
  text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

const d6 = (v: number) => v.toFixed(6);

/**
 * A GPX 1.1 document: one track of the points (none with fewer than two), or
 * one waypoint per point named by its coordinates. Lines end in a line feed,
 * the last one without.
 */
export function buildGpx(name: string, points: readonly LatLng[], asTrack: boolean, createdAt: Date): string {
  const n = escapeXml(name);
  const lines = [
    '<?xml version="1.0" encoding="UTF-8"?>',
    '<gpx version="1.1" creator="Terravo"',
    `     xmlns="${GPX_NAMESPACE}">`,
    `  <metadata><name>${n}</name><time>${createdAt.toISOString()}</time></metadata>`,
  ];
  if (!asTrack) {
    for (const p of points) {
      lines.push(`  <wpt lat="${d6(p.lat)}" lon="${d6(p.lng)}"><name>${escapeXml(`${d6(p.lat)}, ${d6(p.lng)}`)}</name></wpt>`);
    }
  } else if (points.length >= 2) {
    lines.push('  <trk>', `    <name>${n}</name>`, '    <trkseg>');
    for (const p of points) lines.push(`      <trkpt lat="${d6(p.lat)}" lon="${d6(p.lng)}" />`);
    lines.push('    </trkseg>', '  </trk>');
  }
  lines.push('</gpx>');
  return lines.join('\n');
}

/** Letters A–Z, digits, "_", "-" and CJK ideographs stay; everything else becomes "_". */
export function gpxFileName(name: string, nowMs: number): string {
  const safe = Array.from(name, (c) => (/^[A-Za-z0-9_\-\u4E00-\u9FFF]$/.test(c) ? c : '_')).join('');
  return `${safe}_${nowMs}.gpx`;
}

export interface DownloadDeps {
  document?: Document;
  now?: () => number;
  url?: Pick<typeof URL, 'createObjectURL' | 'revokeObjectURL'>;
}

/** Offers the path as a GPX download; the host puts it in the download folder without overwriting. */
export function exportGpx(name: string, points: readonly LatLng[], asTrack: boolean, deps: DownloadDeps = {}): string {
  const { document: doc = document, now = Date.now, url = URL } = deps;
  const t = now();
  const fileName = gpxFileName(name, t);
  const href = url.createObjectURL(new Blob([buildGpx(name, points, asTrack, new Date(t))], { type: GPX_MIME }));
  const a = doc.createElement('a');
  a.href = href;
  a.download = fileName;
  a.style.display = 'none';
  doc.body.append(a);
  a.click();
  a.remove();
  // The download reads the address after this call returns.
  setTimeout(() => url.revokeObjectURL(href), 30_000);
  return fileName;
}
