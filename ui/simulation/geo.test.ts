import { describe, expect, it } from 'vitest';
import { bearing, bearingDegrees, densifyPath, haversineDistance, lerpPoint, offsetMeters, pathLength } from './geo';
import { formatClock, formatCoords, formatDistance, formatEta } from './format';

const beijing = { lat: 39.9042, lng: 116.4074 };
const origin = { lat: 0, lng: 0 };

describe('haversineDistance', () => {
  it.each([
    ['one degree of longitude on the equator', origin, { lat: 0, lng: 1 }, 111194.93],
    ['pole to pole', { lat: 90, lng: 0 }, { lat: -90, lng: 0 }, Math.PI * 6371000],
    ['Beijing to Shanghai', beijing, { lat: 31.2304, lng: 121.4737 }, 1067311],
    ['unwrapped longitudes are taken as given', { lat: 0, lng: 179 }, { lat: 0, lng: 181 }, 222389.85],
  ])('%s', (_n, a, b, metres) => {
    expect(haversineDistance(a, b)).toBeCloseTo(metres, -1);
    expect(haversineDistance(b, a)).toBeCloseTo(metres, -1);
  });

  it('is 0 for the same point', () => expect(haversineDistance(beijing, { ...beijing })).toBe(0));
});

describe('bearing', () => {
  it.each([
    ['north', { lat: 1, lng: 0 }, 0],
    ['east', { lat: 0, lng: 1 }, Math.PI / 2],
    ['south', { lat: -1, lng: 0 }, Math.PI],
    ['west', { lat: 0, lng: -1 }, -Math.PI / 2],
  ])('%s', (_n, to, rad) => expect(bearing(origin, to)).toBeCloseTo(rad, 9));

  it('degrees are brought into 0..360', () => expect(bearingDegrees(origin, { lat: 0, lng: -1 })).toBeCloseTo(270, 9));
});

describe('paths', () => {
  it('lerpPoint interpolates in degrees', () => {
    expect(lerpPoint({ lat: 0, lng: 10 }, { lat: 10, lng: 20 }, 0.25)).toEqual({ lat: 2.5, lng: 12.5 });
  });

  it('pathLength sums pieces; fewer than two points give 0', () => {
    const a = { lat: 0, lng: 0 }, b = { lat: 0, lng: 1 }, c = { lat: 1, lng: 1 };
    expect(pathLength([])).toBe(0);
    expect(pathLength([a])).toBe(0);
    expect(pathLength([a, b, c])).toBeCloseTo(haversineDistance(a, b) + haversineDistance(b, c), 6);
  });

  it('densifyPath splits 12 m into 3 pieces of 4 m', () => {
    const b = offsetMeters(beijing, 12, 0);
    expect(haversineDistance(beijing, b)).toBeCloseTo(12, 1);
    const out = densifyPath([beijing, b], 5);
    expect(out).toHaveLength(4);
    expect(out[0]).toEqual(beijing);
    expect(out[3]).toEqual(b);
    for (let i = 1; i < out.length; i++) expect(haversineDistance(out[i - 1], out[i])).toBeCloseTo(4, 1);
  });

  it('densifyPath keeps every input point, duplicates zero-length pieces and copies short inputs', () => {
    const b = offsetMeters(beijing, 0, 7);
    const out = densifyPath([beijing, beijing, b]);
    expect(out).toHaveLength(1 + 1 + 2);
    expect(out[1]).toEqual(beijing);
    expect(out.at(-1)).toEqual(b);
    const one = [beijing];
    expect(densifyPath(one)).toEqual(one);
    expect(densifyPath(one)[0]).not.toBe(beijing);
    expect(densifyPath([])).toEqual([]);
  });

  it('offsetMeters uses 111320 m per degree, scaled by latitude for longitude', () => {
    expect(offsetMeters(origin, 111320, 111320)).toEqual({ lat: 1, lng: 1 });
    expect(offsetMeters({ lat: 60, lng: 0 }, 0, 55660).lng).toBeCloseTo(1, 9);
  });
});

describe('text formats', () => {
  it.each([
    [formatCoords(beijing), '39.904200, 116.407400'],
    [formatCoords({ lat: -0.0000004, lng: 200 }), '-0.000000, 200.000000'],
    [formatDistance(1234), '1.23 km'],
    [formatDistance(0), '0.00 km'],
    [formatDistance(999), '1.00 km'],
    [formatClock(75), '01:15'],
    [formatClock(3725), '1:02:05'],
    [formatClock(59.9), '00:59'],
    [formatClock(36000), '10:00:00'],
    [formatEta(3725), '01:02:05'],
    [formatEta(75), '01:15'],
    [formatEta(0), '00:00'],
    [formatEta(3599.99), '59:59'],
  ])('%s', (actual, expected) => expect(actual).toBe(expected));
});
