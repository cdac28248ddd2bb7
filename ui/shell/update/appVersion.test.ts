import { describe, expect, it } from 'vitest';
import { detectArchitecture, detectPlatform, versionCheckRequest } from './appVersion';
import { formatBytes } from './formatBytes';

const WIN64 = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36 Edg/120.0';
const MAC = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)';
const LINUX_ARM = 'Mozilla/5.0 (X11; Linux aarch64) AppleWebKit/605.1.15 (KHTML, like Gecko)';
const LINUX = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)';

describe('platform and architecture', () => {
  it.each([
    [WIN64, 'Win32', 3, 'x64'],
    ['Mozilla/5.0 (Windows NT 6.1; WOW64)', 'Win32', 3, 'x64'],
    ['Mozilla/5.0 (Windows NT 10.0)', 'Win64', 3, 'x64'],
    ['Mozilla/5.0 (Windows NT 10.0; ARM64)', 'Win32', 3, 'arm64'],
    [MAC, 'MacIntel', 4, 'universal'],
    [MAC, 'arm', 4, 'arm64'],
    [LINUX_ARM, 'Linux aarch64', 5, 'arm64'],
    [LINUX, 'Linux x86_64', 5, 'x64'],
  ])('%s on %s → platform %d, %s', (ua, platform, p, arch) => {
    expect(detectPlatform(ua)).toBe(p);
    expect(detectArchitecture(ua, platform)).toBe(arch);
  });

  it('builds the check body with its members in order', () => {
    const body = versionCheckRequest('1.0.0', { userAgent: WIN64, platform: 'Win32' });
    expect(JSON.stringify(body)).toBe(
      '{"appKey":"terravo","platform":3,"architecture":"x64","channel":"stable","currentVersion":"1.0.0","buildNumber":100}',
    );
  });
});

describe('formatBytes', () => {
  it.each<[number | undefined | null, string]>([
    [undefined, ''],
    [null, ''],
    [0, ''],
    [-5, ''],
    [512, '512 B'],
    [1023, '1023 B'],
    [1536, '1.5 KB'],
    [1048576, '1.0 MB'],
    [48758579, '46.5 MB'],
    [1099511627776, '1024.0 GB'],
  ])('%s → "%s"', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });
});
