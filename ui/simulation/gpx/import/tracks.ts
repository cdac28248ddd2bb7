import type { ImportedTrack } from '../../route/trackHandOver';
import type { GpxDocument, GpxLine, GpxPoint } from './readGpx';

/** What the user can pick in a file with several lines: one of them, or all joined in file order. */
export type LineChoice = number | 'all';

/**
 * Seconds from the first point, when every point has a time, the times never
 * run backwards and some time passes; null otherwise (the usual speed applies).
 */
export function recordedTimes(points: readonly GpxPoint[]): number[] | null {
  const t0 = points[0]?.time;
  if (t0 === undefined) return null;
  const times = new Array<number>(points.length);
  let last = t0;
  for (let i = 0; i < points.length; i++) {
    const t = points[i].time;
    if (t === undefined || t < last) return null;
    times[i] = (t - t0) / 1000;
    last = t;
  }
  return times[times.length - 1] > 0 ? times : null;
}

/** The file's name without its folder and extension. */
export const fileBaseName = (fileName: string) => fileName.replace(/^.*[\\/]/, '').replace(/\.gpx$/i, '') || fileName;

/** A line's own name, else the file's, else the file name. */
export const lineName = (line: GpxLine, doc: GpxDocument, fileName: string) => line.name ?? doc.name ?? fileBaseName(fileName);

/** The run for a choice; timing only when the file had no unreadable time. */
export function trackFrom(doc: GpxDocument, choice: LineChoice, fileName: string): ImportedTrack {
  const lines = choice === 'all' ? doc.lines : [doc.lines[choice]];
  const points = lines.flatMap((l) => l.points);
  const name = choice === 'all' ? (doc.name ?? lines[0].name ?? fileBaseName(fileName)) : lineName(lines[0], doc, fileName);
  return {
    name,
    points: points.map((p) => ({ lat: p.lat, lng: p.lng })),
    times: doc.badTimes ? null : recordedTimes(points),
  };
}
