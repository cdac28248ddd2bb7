import { SaxesParser } from 'saxes';

/**
 * Why saxes: it is strict (a file that is not well-formed XML is refused, not
 * guessed at), streams (progress while reading, no tree of a 10^6-point file in
 * memory), and it never acts on a DTD: the internal subset reaches us as plain
 * text and a reference to a declared entity is an error, so nothing is
 * expanded and nothing is fetched. We refuse any DOCTYPE before that.
 */

export interface GpxPoint {
  lat: number;
  lng: number;
  ele?: number;
  /** Milliseconds since the epoch. */
  time?: number;
  name?: string;
}

/** One `trkseg` of a track, or one route. */
export interface GpxLine {
  kind: 'track' | 'route';
  /** The track's or route's own name. */
  name: string | null;
  /** Position of its track or route among those of its kind, from 0. */
  index: number;
  /** Segment number within its track, from 0; 0 for routes. */
  segment: number;
  /** Segments in its track (1 for routes). */
  segments: number;
  points: GpxPoint[];
}

export interface GpxDocument {
  version: string | null;
  /** The file's own name (metadata in 1.1, the root's in 1.0). */
  name: string | null;
  /** Tracks' segments and routes in file order, each with at least two points. */
  lines: GpxLine[];
  waypoints: GpxPoint[];
  /** Some point carried a time that could not be read (it is kept without one). */
  badTimes: boolean;
}

export type GpxErrorCode =
  | 'tooLarge'
  | 'unreadable'
  | 'notXml'
  | 'dtd'
  | 'notGpx'
  | 'noPoints'
  | 'badCoordinates'
  | 'tooManyPoints'
  | 'tooManyWaypoints';

export class GpxReadError extends Error {
  constructor(
    readonly code: GpxErrorCode,
    /** What the message names, such as the number of waypoints. */
    readonly detail: Record<string, number> = {},
  ) {
    super(code);
  }
}

export const MAX_GPX_BYTES = 50 * 1024 * 1024;
export const MAX_GPX_POINTS = 1_000_000;
const CHUNK_CHARS = 1 << 20;

const GPX_NAMESPACES = new Set(['http://www.topografix.com/GPX/1/0', 'http://www.topografix.com/GPX/1/1']);

const DECIMAL = /^\s*[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?\s*$/;
// xsd:dateTime; without a zone the time is UTC, as GPX prescribes.
const DATE_TIME = /^\s*(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(\.\d+)?(Z|[+-]\d{2}:\d{2})?\s*$/;

/** Milliseconds since the epoch, or null when the text is no valid xsd:dateTime. */
export function parseGpxTime(text: string): number | null {
  const m = DATE_TIME.exec(text);
  if (!m) return null;
  const [y, mo, d, h, mi, s] = m.slice(1, 7).map(Number);
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return null;
  let t = Date.UTC(y, mo - 1, d, h, mi, s) + (m[7] ? Math.round(Number(m[7]) * 1000) : 0);
  if (new Date(Date.UTC(y, mo - 1, d)).getUTCDate() !== d) return null;
  if (m[8] && m[8] !== 'Z') {
    const sign = m[8][0] === '-' ? -1 : 1;
    t -= sign * (Number(m[8].slice(1, 3)) * 60 + Number(m[8].slice(4, 6))) * 60_000;
  }
  return t;
}

function coordinate(text: string | undefined, limit: number): number {
  if (text === undefined || !DECIMAL.test(text)) throw new GpxReadError('badCoordinates');
  const v = Number(text);
  if (!Number.isFinite(v) || Math.abs(v) > limit) throw new GpxReadError('badCoordinates');
  return v;
}

export interface ReadOptions {
  /** Share of the text read so far, 0..1, after each chunk. */
  onProgress?(fraction: number): void;
  /** Tests lower the limit instead of writing a million points. */
  maxPoints?: number;
}

/** Fields of a point or a line whose text we keep. */
const POINT_FIELDS = new Set(['ele', 'time', 'name']);

/**
 * Reads GPX 1.0 or 1.1 text. Throws `GpxReadError` for a file that cannot be
 * used; a point whose time cannot be read is kept without it.
 */
export function readGpx(text: string, options: ReadOptions = {}): GpxDocument {
  if (text.length > MAX_GPX_BYTES) throw new GpxReadError('tooLarge');
  const parser = new SaxesParser({ position: false });
  const maxPoints = options.maxPoints ?? MAX_GPX_POINTS;

  const doc: GpxDocument = { version: null, name: null, lines: [], waypoints: [], badTimes: false };
  // Local names of the open elements; null for an element outside the GPX vocabulary.
  const stack: (string | null)[] = [];
  let gpxPrefix = '';
  let rootSeen = false;
  let pointCount = 0;
  let trackCount = 0;
  let routeCount = 0;
  let line: GpxLine | null = null;
  let trackName: string | null = null;
  let trackLines: GpxLine[] = [];
  let point: GpxPoint | null = null;
  let field: string | null = null;
  let fieldText = '';

  const localName = (name: string): string | null => {
    const colon = name.indexOf(':');
    if (colon < 0) return gpxPrefix === '' ? name : null;
    return name.slice(0, colon) === gpxPrefix ? name.slice(colon + 1) : null;
  };
  const parent = (depth = 1) => stack[stack.length - depth];

  const startPoint = (attrs: Record<string, string>) => {
    if (++pointCount > maxPoints) throw new GpxReadError('tooManyPoints');
    point = { lat: coordinate(attrs.lat, 90), lng: coordinate(attrs.lon, 180) };
  };

  parser.on('doctype', () => {
    throw new GpxReadError('dtd');
  });
  parser.on('error', () => {
    throw new GpxReadError('notXml');
  });
  parser.on('opentag', (tag) => {
    const attrs = tag.attributes as Record<string, string>;
    if (!rootSeen) {
      rootSeen = true;
      const colon = tag.name.indexOf(':');
      gpxPrefix = colon < 0 ? '' : tag.name.slice(0, colon);
      const ns = attrs[gpxPrefix ? `xmlns:${gpxPrefix}` : 'xmlns'];
      if (tag.name.slice(colon + 1) !== 'gpx' || (ns !== undefined && !GPX_NAMESPACES.has(ns)) || (gpxPrefix && ns === undefined)) {
        throw new GpxReadError('notGpx');
      }
      doc.version = attrs.version ?? null;
      stack.push('gpx');
      return;
    }
    const name = localName(tag.name);
    const up = parent();
    let here: string | null = null;
    if (name !== null && up !== null) {
      if (up === 'gpx') {
        if (name === 'trk') {
          trackName = null;
          trackLines = [];
          here = name;
        } else if (name === 'rte') {
          line = { kind: 'route', name: null, index: routeCount++, segment: 0, segments: 1, points: [] };
          here = name;
        } else if (name === 'wpt') {
          startPoint(attrs);
          here = name;
        } else if (name === 'name' || name === 'metadata') here = name;
      } else if (up === 'metadata' && name === 'name' && parent(2) === 'gpx') here = name;
      else if (up === 'trk' && (name === 'trkseg' || name === 'name')) {
        if (name === 'trkseg') line = { kind: 'track', name: null, index: trackCount, segment: trackLines.length, segments: 0, points: [] };
        here = name;
      } else if ((up === 'trkseg' && name === 'trkpt') || (up === 'rte' && name === 'rtept')) {
        startPoint(attrs);
        here = name;
      } else if (up === 'rte' && name === 'name') here = name;
      else if ((up === 'trkpt' || up === 'rtept' || up === 'wpt') && POINT_FIELDS.has(name)) here = name;
    }
    stack.push(here);
    if (here === 'name' || here === 'ele' || here === 'time') {
      field = here;
      fieldText = '';
    }
  });
  parser.on('text', (t) => {
    if (field !== null) fieldText += t;
  });
  parser.on('cdata', (t) => {
    if (field !== null) fieldText += t;
  });
  parser.on('closetag', () => {
    const here = stack.pop();
    const up = parent();
    if (here === null || here === undefined) return;
    if (here === field) {
      const value = fieldText.trim();
      field = null;
      if (point) {
        if (here === 'ele') {
          const ele = DECIMAL.test(value) ? Number(value) : NaN;
          if (Number.isFinite(ele)) point.ele = ele;
        } else if (here === 'time') {
          const t = parseGpxTime(value);
          if (t === null) doc.badTimes = true;
          else point.time = t;
        } else if (value) point.name = value;
      } else if (value) {
        if (up === 'trk') trackName = value;
        else if (up === 'rte' && line) line.name = value;
        else if (up === 'gpx' || up === 'metadata') doc.name ??= value;
      }
      return;
    }
    switch (here) {
      case 'trkpt':
      case 'rtept':
        if (point && line) line.points.push(point);
        point = null;
        break;
      case 'wpt':
        if (point) doc.waypoints.push(point);
        point = null;
        break;
      case 'trkseg':
        if (line) trackLines.push(line);
        line = null;
        break;
      case 'trk':
        for (const l of trackLines) {
          l.name = trackName;
          l.segments = trackLines.length;
          if (l.points.length >= 2) doc.lines.push(l);
        }
        trackCount++;
        break;
      case 'rte':
        if (line && line.points.length >= 2) doc.lines.push(line);
        line = null;
        break;
    }
  });

  try {
    for (let i = 0; i < text.length; i += CHUNK_CHARS) {
      parser.write(text.slice(i, i + CHUNK_CHARS));
      options.onProgress?.(Math.min(1, (i + CHUNK_CHARS) / text.length));
    }
    parser.close();
  } catch (err) {
    if (err instanceof GpxReadError) throw err;
    throw new GpxReadError('notXml');
  }
  if (!rootSeen) throw new GpxReadError('notXml');
  if (doc.lines.length === 0 && doc.waypoints.length === 0) throw new GpxReadError('noPoints');
  return doc;
}

/** The declared encoding when there is one the decoder knows; UTF-8 otherwise (a byte-order mark wins). */
export function decodeGpx(bytes: Uint8Array): string {
  const head = new TextDecoder('latin1').decode(bytes.subarray(0, 200));
  const declared = /^\s*<\?xml[^>]*\bencoding\s*=\s*["']([A-Za-z0-9._-]+)["']/.exec(head)?.[1];
  let decoder: TextDecoder;
  try {
    decoder = new TextDecoder(declared ?? 'utf-8');
  } catch {
    decoder = new TextDecoder('utf-8');
  }
  return decoder.decode(bytes);
}
