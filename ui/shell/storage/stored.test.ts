import { describe, expect, it } from 'vitest';
import { asPoint, asPoints, readMembers, readStoredBoolean, readStoredChoice, readStoredNumber } from './stored';
import { wrapLongitude } from '../../simulation/geo';

const storage = (data: Record<string, string>) => ({ getItem: (k: string) => data[k] ?? null });

describe('stored values', () => {
  it.each([
    [179, 179], [180, 180], [-180, -180], [181, -179], [-181, 179], [540, 180], [-540, -180], [360 + 2.35, 2.35],
  ])('longitude %d wraps to %d', (lng, wrapped) => {
    expect(wrapLongitude(lng)).toBeCloseTo(wrapped, 9);
  });

  it.each([
    [{ lat: 48.85, lng: 2.35 }, { lat: 48.85, lng: 2.35 }],
    [{ lat: 48.85, lng: 362.35 }, { lat: 48.85, lng: 2.35 }],
    [{ lat: 95, lng: 2 }, null],
    [{ lat: -90.5, lng: 2 }, null],
    [{ lat: '48.85', lng: 2 }, null],
    [{ lat: 48 }, null],
    [[48, 2], null],
    [null, null],
  ])('point %j reads as %j', (stored, point) => {
    const read = asPoint(stored);
    if (point === null) expect(read).toBeNull();
    else expect(read!.lng).toBeCloseTo(point.lng, 9);
  });

  it('a list of points is refused whole when one point is unusable', () => {
    expect(asPoints([{ lat: 1, lng: 2 }, { lat: 3, lng: 4 }])).toEqual([{ lat: 1, lng: 2 }, { lat: 3, lng: 4 }]);
    expect(asPoints([{ lat: 1, lng: 2 }, { lat: 91, lng: 4 }])).toBeNull();
    expect(asPoints('x')).toBeNull();
  });

  it('a group keeps fitting members and unknown ones, and takes defaults for the rest', () => {
    const defaults = { speed: 1.4, loop: false, mode: 'a' as 'a' | 'b' };
    const readers = {
      speed: (v: unknown, d: number) => (typeof v === 'number' ? v : d),
      loop: (v: unknown, d: boolean) => (typeof v === 'boolean' ? v : d),
      mode: (v: unknown, d: 'a' | 'b') => (v === 'a' || v === 'b' ? v : d),
    };
    expect(readMembers({ speed: '9', loop: true, mode: 'c', newer: 1 }, defaults, readers)).toEqual({ speed: 1.4, loop: true, mode: 'a', newer: 1 });
    expect(readMembers([1], defaults, readers)).toEqual(defaults);
  });

  it('values kept as text fall back unless they are what the key holds', () => {
    const s = storage({ n: '12.5', big: '1e9', inf: 'Infinity', empty: ' ', yes: 'true', no: 'false', odd: 'TRUE', mode: 'circular', bad: 'x' });
    expect([
      readStoredNumber(s, 'n', 1),
      readStoredNumber(s, 'big', 1, { max: 40 }),
      readStoredNumber(s, 'inf', 1),
      readStoredNumber(s, 'empty', 1),
      readStoredNumber(s, 'missing', 1),
    ]).toEqual([12.5, 1, 1, 1, 1]);
    expect([readStoredBoolean(s, 'yes', false), readStoredBoolean(s, 'no', true), readStoredBoolean(s, 'odd', false)]).toEqual([true, false, false]);
    const modes = ['roundTrip', 'circular'] as const;
    expect([readStoredChoice(s, 'mode', modes, 'roundTrip'), readStoredChoice(s, 'bad', modes, 'roundTrip')]).toEqual(['circular', 'roundTrip']);
  });
});
