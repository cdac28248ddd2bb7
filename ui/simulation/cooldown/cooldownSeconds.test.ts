import { describe, expect, it } from 'vitest';
import { formatClock } from '../format';
import { cooldownSeconds } from './cooldownSeconds';

describe('cooldownSeconds', () => {
  it.each([
    ['no distance', 0, 0],
    ['negative distance', -5, 0],
    ['one metre', 1, 30],
    ['exactly 1 km', 1000, 30],
    ['1.5 km, between the first rows', 1500, 45],
    ['2 km, a table row', 2000, 60],
    ['4 km', 4000, 105],
    ['10 km', 10000, 420],
    ['100 km', 100000, 2100],
    ['150 km', 150000, 2212.5],
    ['1350 km, the last row', 1350000, 7200],
    ['1351 km: 22.5 minutes per kilometre beyond', 1351000, 8550],
    ['1400 km', 1400000, 74700],
    ['not a number', Number.NaN, 7200],
  ])('%s', (_name, meters, seconds) => {
    expect(cooldownSeconds(meters)).toBeCloseTo(seconds, 6);
  });

  it('a 1400 km jump reads 20:45:00', () => {
    expect(formatClock(cooldownSeconds(1400000))).toBe('20:45:00');
  });

  it('never falls as the distance grows, and joins its neighbours without a jump', () => {
    let previous = 0;
    for (let m = 0; m <= 1_400_000; m += 250) {
      const s = cooldownSeconds(m);
      expect(s, `${m} m`).toBeGreaterThanOrEqual(previous);
      previous = s;
    }
    expect(cooldownSeconds(1000.001)).toBeCloseTo(30, 2);
    expect(cooldownSeconds(1350000.001)).toBeCloseTo(7200, 1);
  });
});
