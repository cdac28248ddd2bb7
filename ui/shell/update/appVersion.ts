import { isLinuxUserAgent, isMacUserAgent } from '../platform';
import type { ApiClient } from './apiClient';

export const APP_KEY = 'terravo';
export const APP_BUILD_NUMBER = 100;
export const UPDATE_CHANNEL = 'stable';
export const CHECK_PATH = '/system/app-version/check';

export interface VersionCheckRequest {
  appKey: string;
  platform: number;
  architecture: 'x64' | 'arm64' | 'universal';
  channel: string;
  currentVersion: string;
  buildNumber: number;
}

/** The members of the answer the update dialog uses; the service may send more. */
export interface VersionCheckResult {
  updateAvailable?: boolean;
  latestVersion?: string;
  latestBuildNumber?: number | string;
  packageSize?: number;
  changelog?: string;
  downloadUrl?: string;
  forceUpdate?: boolean;
}

interface NavigatorLike {
  userAgent: string;
  platform?: string;
}

const nav = (): NavigatorLike => (typeof navigator !== 'undefined' ? navigator : { userAgent: '', platform: '' });

/** The update service's system codes; Windows is the one for any system not named here. */
export const PLATFORM_CODES = { windows: 3, macos: 4, linux: 5 } as const;

export function detectPlatform(userAgent: string = nav().userAgent): number {
  if (isMacUserAgent(userAgent)) return PLATFORM_CODES.macos;
  if (isLinuxUserAgent(userAgent)) return PLATFORM_CODES.linux;
  return PLATFORM_CODES.windows;
}

export function detectArchitecture(
  userAgent: string = nav().userAgent,
  platform: string = nav().platform ?? '',
): VersionCheckRequest['architecture'] {
  const ua = userAgent.toLowerCase();
  const pf = platform.toLowerCase();
  if (ua.includes('win64') || ua.includes('wow64') || pf.includes('win64')) return 'x64';
  if (ua.includes('arm64') || ua.includes('aarch64') || pf.includes('arm')) return 'arm64';
  if (isMacUserAgent(userAgent)) return 'universal';
  return 'x64';
}

export function versionCheckRequest(currentVersion: string, env: NavigatorLike = nav()): VersionCheckRequest {
  return {
    appKey: APP_KEY,
    platform: detectPlatform(env.userAgent),
    architecture: detectArchitecture(env.userAgent, env.platform ?? ''),
    channel: UPDATE_CHANNEL,
    currentVersion,
    buildNumber: APP_BUILD_NUMBER,
  };
}

export function checkAppVersion(client: ApiClient, currentVersion: string): Promise<VersionCheckResult> {
  return client.post<VersionCheckResult>(CHECK_PATH, versionCheckRequest(currentVersion));
}
