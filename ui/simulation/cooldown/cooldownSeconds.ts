/** Waiting time against distance: (kilometres, minutes), in ascending order. */
export const COOLDOWN_TABLE: ReadonlyArray<readonly [km: number, minutes: number]> = [
  [1, 0.5], [2, 1], [3, 1.5], [5, 2], [7, 5], [9, 6.5], [10, 7], [12, 8], [18, 10], [26, 15],
  [42, 19], [65, 22], [76, 24.5], [81, 25], [100, 35], [220, 39.5], [250, 45], [350, 50.5], [375, 54], [460, 62],
  [500, 64.5], [565, 69], [700, 78], [800, 84], [900, 92], [1000, 99], [1100, 107], [1200, 113.5], [1300, 117], [1350, 120],
];

const LAST_KM = 1350;
const LAST_MINUTES = 120;
/** Beyond the table: minutes added per kilometre (not per 100 km). */
const MINUTES_PER_KM_BEYOND = 22.5;
/** What an unmeasurable jump costs. */
const NOT_A_NUMBER_SECONDS = 7200;

/** Suggested wait in seconds after a jump of `distanceMeters`; 0 means no cooldown. */
export function cooldownSeconds(distanceMeters: number): number {
  if (Number.isNaN(distanceMeters)) return NOT_A_NUMBER_SECONDS;
  const d = distanceMeters / 1000;
  if (d <= 0) return 0;
  if (d <= 1) return 30;
  if (d > LAST_KM) return (LAST_MINUTES + (d - LAST_KM) * MINUTES_PER_KM_BEYOND) * 60;
  for (let i = 1; i < COOLDOWN_TABLE.length; i++) {
    const [k2, m2] = COOLDOWN_TABLE[i];
    if (d <= k2) {
      const [k1, m1] = COOLDOWN_TABLE[i - 1];
      return (m1 + ((d - k1) / (k2 - k1)) * (m2 - m1)) * 60;
    }
  }
  return LAST_MINUTES * 60;
}
