// The keyless street map: vector tiles from an OpenStreetMap-based service
// drawn by maplibre, used without a Mapbox token while the service answers.
import type { OfflineTheme } from './offlineMap';

/** The credit the OpenStreetMap licence asks for, shown with the service's own line. */
export const OSM_CREDIT = '© OpenStreetMap contributors';
export const OSM_COPYRIGHT_PAGE = 'https://www.openstreetmap.org/copyright';

/** Until the street map has drawn once, a wait this long with nothing arriving hands over to the bundled map. */
export const STREETS_TIMEOUT_MS = 8000;
/** The same under WebDriver and the browser tests: on their loaded machines the map's worker alone can take longer to start. */
export const AUTOMATION_STREETS_TIMEOUT_MS = 30000;

/**
 * The style address for a theme. The setting names the light style; a
 * "…/liberty" address has its dark sibling "…/dark" on the same service.
 * Other addresses serve both themes.
 */
export function streetStyleUrl(url: string, theme: OfflineTheme): string {
  if (theme === 'light') return url;
  const u = new URL(url);
  if (!/\/liberty\/?$/.test(u.pathname)) return url;
  u.pathname = u.pathname.replace(/liberty(\/?)$/, 'dark$1');
  return u.toString();
}

/**
 * A source's credit as plain text: services send HTML with links, which is
 * never put into the page as markup. The OpenStreetMap part is shown apart.
 */
export function creditText(html: string): string {
  // A parsed document is inert: no scripts run and no images load.
  const text = new DOMParser().parseFromString(html, 'text/html').body.textContent;
  return (text ?? '').replace(/\s+/g, ' ').trim();
}

/** The distinct credits of the sources in order, without the OpenStreetMap line shown anyway. */
export function serviceCredits(attributions: readonly string[]): string[] {
  const out: string[] = [];
  for (const a of attributions) {
    const t = creditText(a)
      .replace(/©?\s*OpenStreetMap contributors/i, '')
      .replace(/Data from OpenStreetMap/i, '')
      .trim();
    if (t && !out.includes(t)) out.push(t);
  }
  return out;
}
