// @vitest-environment node
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { ENGLISH } from '../../../shell/i18n/tables';
import { buildGpx } from '../gpx';
import { ERROR_KEYS } from './messages';
import { readGpxFile } from './readFile';
import { decodeGpx, GpxReadError, parseGpxTime, readGpx, type GpxErrorCode } from './readGpx';
import { recordedTimes, trackFrom } from './tracks';

const bytes = (name: string) => new Uint8Array(readFileSync(new URL(`./fixtures/${name}`, import.meta.url)));
const read = (name: string) => readGpx(decodeGpx(bytes(name)));
const ll = (points: { lat: number; lng: number }[]) => points.map((p) => [p.lat, p.lng]);

function codeOf(fn: () => unknown): GpxErrorCode | 'none' {
  try {
    fn();
    return 'none';
  } catch (err) {
    if (err instanceof GpxReadError) return err.code;
    throw err;
  }
}

describe('reading GPX', () => {
  it('1.1 track: names, elevation, times in any zone, foreign extension elements left out', () => {
    const doc = read('walk-1.1.gpx');
    expect(doc.version).toBe('1.1');
    expect(doc.name).toBe('Morning & walk');
    expect(doc.lines).toHaveLength(1);
    const [line] = doc.lines;
    expect(line).toMatchObject({ kind: 'track', name: 'Park loop', segments: 1 });
    expect(ll(line.points)).toEqual([
      [39.9, 116.4],
      [39.901, 116.4],
      [39.901, 116.4],
      [39.902, 116.401],
    ]);
    expect(line.points.map((p) => p.ele)).toEqual([44.5, 45, undefined, undefined]);
    expect(recordedTimes(line.points)).toEqual([0, 10, 40, 50.5]);
    expect(trackFrom(doc, 0, 'walk.gpx')).toMatchObject({ name: 'Park loop', times: [0, 10, 40, 50.5] });
  });

  it('1.0 track in its declared encoding, named after the file; points without times run at the usual speed', () => {
    const doc = read('drive-1.0.gpx');
    expect(doc.version).toBe('1.0');
    expect(doc.name).toBe('Fahrt nach München');
    expect(ll(doc.lines[0].points)).toEqual([
      [48.1, 11.5],
      [48.2, 11.6],
    ]);
    expect(trackFrom(doc, 0, '/home/me/drive.GPX')).toEqual({ name: 'Fahrt nach München', points: [{ lat: 48.1, lng: 11.5 }, { lat: 48.2, lng: 11.6 }], times: null });
  });

  it('a route is a line like a track; waypoints come as a list', () => {
    const route = read('planned-route.gpx');
    expect(route.lines.map((l) => [l.kind, l.name, l.points.length])).toEqual([['route', 'To the lake', 3]]);
    expect(route.lines[0].points[0]).toEqual({ lat: -33.86, lng: 151.2, name: 'Start' });

    const places = read('places.gpx');
    expect(places.lines).toEqual([]);
    expect(ll(places.waypoints)).toEqual([
      [35.6586, 139.7454],
      [35.7101, 139.8107],
      [35.6764, 139.6993],
    ]);
  });

  it('several tracks and segments in file order; a one-point segment is no line; joining keeps the order', () => {
    const doc = read('segments.gpx');
    expect(doc.lines.map((l) => [l.name, l.index, l.segment, l.segments])).toEqual([
      ['Day one', 0, 0, 3],
      ['Day one', 0, 1, 3],
      [null, 1, 0, 1],
    ]);
    const all = trackFrom(doc, 'all', 'segments.gpx');
    expect(all.name).toBe('Day one');
    expect(all.points.map((p) => p.lat)).toEqual([10, 10.001, 10.002, 10.003, 10.004, 10.005]);
    // The recorded gaps between segments are kept too.
    expect(all.times).toEqual([0, 60, 3600, 3660, 7200, 7260]);
    expect(trackFrom(doc, 2, 'segments.gpx').name).toBe('segments');
  });

  it.each([
    ['a time that cannot be read: the point stays, without time, and the file replays at the usual speed', 'bad-time.gpx', true],
    ['a point without time: no timed replay either', 'missing-time.gpx', false],
  ])('%s', (_, file, badTimes) => {
    const doc = read(file);
    expect(doc.badTimes).toBe(badTimes);
    expect(doc.lines[0].points).toHaveLength(3);
    expect(doc.lines[0].points[1].time).toBeUndefined();
    expect(trackFrom(doc, 0, file).times).toBeNull();
  });

  it('times: zones, fractions and impossible dates', () => {
    expect(parseGpxTime('2026-03-01T09:00:40+01:00')).toBe(Date.UTC(2026, 2, 1, 8, 0, 40));
    expect(parseGpxTime('2026-03-01T08:00:50.25')).toBe(Date.UTC(2026, 2, 1, 8, 0, 50, 250));
    for (const bad of ['2026-02-30T00:00:00Z', '2026-13-01T00:00:00Z', '2026-03-01 08:00:00', '1709280000', '']) expect(parseGpxTime(bad)).toBeNull();
    // Times that run backwards cannot be replayed.
    expect(recordedTimes([{ lat: 0, lng: 0, time: 5000 }, { lat: 0, lng: 1, time: 1000 }])).toBeNull();
  });

  it('export then import gives back the same points to 6 decimals', () => {
    const points = [
      { lat: 39.9042, lng: 116.4074 },
      { lat: -33.868820123, lng: 151.209295987 },
      { lat: 0.0000004, lng: -179.9999996 },
    ];
    for (const asTrack of [true, false]) {
      const doc = readGpx(buildGpx('Route <&>', points, asTrack, new Date(0)));
      expect(doc.name).toBe('Route <&>');
      const back = asTrack ? doc.lines[0].points : doc.waypoints;
      expect(back.map((p) => [p.lat.toFixed(6), p.lng.toFixed(6)])).toEqual(points.map((p) => [p.lat.toFixed(6), p.lng.toFixed(6)]));
    }
  });
});

describe('files that cannot be used', () => {
  const en = ENGLISH as Record<string, string>;

  it.each([
    ['not-xml.gpx', 'notXml', 'The file is not XML, so it is not a GPX file.'],
    ['truncated.gpx', 'notXml', 'The file is not XML, so it is not a GPX file.'],
    ['not-gpx.gpx', 'notGpx', 'The file is XML, but not GPX.'],
    ['foreign-gpx.gpx', 'notGpx', 'The file is XML, but not GPX.'],
    ['no-points.gpx', 'noPoints', 'The file holds no usable track, route or waypoint.'],
    ['latitude-95.gpx', 'badCoordinates', 'The file has coordinates that are not numbers or lie outside ±90° latitude or ±180° longitude.'],
    ['longitude-text.gpx', 'badCoordinates', 'The file has coordinates that are not numbers or lie outside ±90° latitude or ±180° longitude.'],
  ] as const)('%s: %s', (file, code, message) => {
    expect(codeOf(() => read(file))).toBe(code);
    expect(en[ERROR_KEYS[code]]).toBe(message);
  });

  it('an entity-expansion attempt is refused at its DTD, before anything is expanded or fetched', () => {
    const text = decodeGpx(bytes('entity-expansion.gpx'));
    const t0 = performance.now();
    expect(codeOf(() => readGpx(text))).toBe('dtd');
    expect(performance.now() - t0).toBeLessThan(200);
    expect(en[ERROR_KEYS.dtd]).toBe('The file declares a DTD or entities of its own. For safety, such files are not read.');
    // Even an entity used without any declaration is an error, never text.
    const undeclared = '<gpx xmlns="http://www.topografix.com/GPX/1/1"><wpt lat="1" lon="1"><name>&lol;</name></wpt></gpx>';
    expect(codeOf(() => readGpx(undeclared))).toBe('notXml');
  });

  it('over 10^6 points, and over 50 MB before a byte is read', async () => {
    const three = '<gpx xmlns="http://www.topografix.com/GPX/1/1"><wpt lat="1" lon="1"/><wpt lat="2" lon="1"/><wpt lat="3" lon="1"/></gpx>';
    expect(codeOf(() => readGpx(three, { maxPoints: 2 }))).toBe('tooManyPoints');
    expect(codeOf(() => readGpx(three, { maxPoints: 3 }))).toBe('none');
    expect(en[ERROR_KEYS.tooManyPoints]).toBe('The file has more than 1,000,000 points.');

    let read = false;
    const huge = { size: 50 * 1024 * 1024 + 1, arrayBuffer: () => ((read = true), Promise.resolve(new ArrayBuffer(0))) } as unknown as Blob;
    await expect(readGpxFile(huge)).rejects.toMatchObject({ code: 'tooLarge' });
    expect(read).toBe(false);
    expect(en[ERROR_KEYS.tooLarge]).toBe('The file is larger than 50 MB.');
  });

  it('reports its progress while reading', () => {
    let s = '<gpx xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>';
    for (let i = 0; i < 25_000; i++) s += `<trkpt lat="${(i / 1e5).toFixed(5)}" lon="1"><time>2026-03-01T08:00:00Z</time></trkpt>`;
    s += '</trkseg></trk></gpx>';
    const seen: number[] = [];
    readGpx(s, { onProgress: (f) => seen.push(f) });
    expect(seen.length).toBeGreaterThan(1);
    expect(seen.at(-1)).toBe(1);
    expect([...seen].sort((a, b) => a - b)).toEqual(seen);
  });
});
