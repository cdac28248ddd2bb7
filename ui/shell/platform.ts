/** The web view runs on macOS when its user-agent text says "Macintosh". */
export function isMacUserAgent(userAgent: string = typeof navigator !== 'undefined' ? navigator.userAgent : ''): boolean {
  return userAgent.includes('Macintosh');
}

/** WebKitGTK names the system in its user-agent text ("X11; Linux x86_64"). */
export function isLinuxUserAgent(userAgent: string): boolean {
  return userAgent.includes('Linux');
}
