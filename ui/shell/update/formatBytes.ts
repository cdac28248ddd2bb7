const UNITS = ['B', 'KB', 'MB', 'GB'] as const;

/** "" for a missing, zero or negative size; otherwise e.g. "512 B", "1.5 KB", "1024.0 GB" (GB is the largest unit). */
export function formatBytes(bytes: number | null | undefined): string {
  if (bytes == null || !(bytes > 0)) return '';
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return `${unit === 0 ? value.toFixed(0) : value.toFixed(1)} ${UNITS[unit]}`;
}
