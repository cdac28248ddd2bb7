/** The web view runs on macOS when its user-agent text says "Macintosh". */
export function isMacUserAgent(userAgent: string = typeof navigator !== 'undefined' ? navigator.userAgent : ''): boolean {
  return userAgent.includes('Macintosh');
}
