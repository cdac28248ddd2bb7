// @vitest-environment node
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { buildGpx, gpxFileName } from './gpx';

const AT = new Date(Date.UTC(2026, 0, 31, 8, 5, 9, 123));
const A = { lat: 39.9, lng: 116.4 };
const B = { lat: 39.91, lng: 116.41 };

describe('GPX text', () => {
  it('a route as one track', () => {
    expect(buildGpx('Route', [A, B], true, AT)).toBe(
      [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<gpx version="1.1" creator="Terravo"',
        '     xmlns="http://www.topografix.com/GPX/1/1">',
        '  <metadata><name>Route</name><time>2026-01-31T08:05:09.123Z</time></metadata>',
        '  <trk>',
        '    <name>Route</name>',
        '    <trkseg>',
        '      <trkpt lat="39.900000" lon="116.400000" />',
        '      <trkpt lat="39.910000" lon="116.410000" />',
        '    </trkseg>',
        '  </trk>',
        '</gpx>',
      ].join('\n'),
    );
  });

  it('waypoints named by their coordinates, never a track', () => {
    const text = buildGpx('Multi-Teleport', [A, { lat: -1.23456789, lng: 0 }], false, AT);
    expect(text.split('\n').slice(4)).toEqual([
      '  <wpt lat="39.900000" lon="116.400000"><name>39.900000, 116.400000</name></wpt>',
      '  <wpt lat="-1.234568" lon="0.000000"><name>-1.234568, 0.000000</name></wpt>',
      '</gpx>',
    ]);
  });

  it('a track of fewer than two points holds only the metadata', () => {
    expect(buildGpx('Route', [A], true, AT).split('\n')).toHaveLength(5);
  });

  it('escapes the name in both places; apostrophes stay', () => {
    const text = buildGpx(`R&D <"x"> it's`, [A, B], true, AT);
    const escaped = 'R&amp;D &lt;&quot;x&quot;&gt; it\'s';
    expect(text).toContain(`<metadata><name>${escaped}</name>`);
    expect(text).toContain(`    <name>${escaped}</name>`);
  });
});

describe('file name', () => {
  it.each([
    ['Multi-Teleport', 'Multi-Teleport_1769846709123.gpx'],
    ['Mehrfach Route/2', 'Mehrfach_Route_2_1769846709123.gpx'],
    ['路线', '路线_1769846709123.gpx'],
    ['ルート', '____1769846709123.gpx'],
    ['Été 🚗', '_t____1769846709123.gpx'],
  ])('%s', (name, file) => expect(gpxFileName(name, AT.getTime())).toBe(file));
});

describe('read back by gpsbabel', () => {
  it('yields the same track points, names with markup included', () => {
    const points = [A, { lat: -33.868820, lng: 151.209296 }, { lat: 0.000001, lng: -179.999999 }, B];
    const dir = mkdtempSync(join(tmpdir(), 'gpx-'));
    const file = join(dir, 'route.gpx');
    writeFileSync(file, buildGpx('A & B <route>', points, true, AT));
    const csv = execFileSync('gpsbabel', ['-t', '-i', 'gpx', '-f', file, '-o', 'unicsv', '-F', '-'], { encoding: 'utf8' });
    const rows = csv.trim().split(/\r?\n/).map((l) => l.split(','));
    const lat = rows[0].indexOf('Latitude');
    const lon = rows[0].indexOf('Longitude');
    expect(rows.slice(1).map((r) => ({ lat: Number(r[lat]), lng: Number(r[lon]) }))).toEqual(points);
  });
});
