export type ThemeValue = 'system' | 'light' | 'dark';

export const THEME_VALUES: readonly ThemeValue[] = ['system', 'light', 'dark'];

/** Window-level notification sent after every theme application; `detail.mode` is the chosen value. */
export const THEME_CHANGED_EVENT = 'theme-changed';

export interface ThemeChangedDetail {
  mode: string;
}

/**
 * Puts a theme on the document root. "system" removes the attribute and the
 * colour-scheme style so the web view follows the operating system. Any other
 * text is set as given: an unknown value forces neither palette.
 */
export function applyTheme(theme: string, doc: Document = document): void {
  const root = doc.documentElement;
  if (theme === 'system') {
    root.removeAttribute('data-theme');
    root.style.removeProperty('color-scheme');
  } else {
    root.setAttribute('data-theme', theme);
    root.style.setProperty('color-scheme', theme);
  }
  const win = doc.defaultView;
  win?.dispatchEvent(new win.CustomEvent<ThemeChangedDetail>(THEME_CHANGED_EVENT, { detail: { mode: theme } }));
}

const DARK_QUERY = '(prefers-color-scheme: dark)';
/**
 * While the theme follows the system, a change of the system preference
 * re-announces "theme-changed" with mode "system", so views that pick colours
 * outside CSS (the map style, the joystick pad) follow as well.
 */
export function watchSystemTheme(doc: Document = document): () => void {
  const win = doc.defaultView;
  const query = win?.matchMedia?.(DARK_QUERY);
  if (!win || !query) return () => {};
  const onChange = () => {
    if (doc.documentElement.hasAttribute('data-theme')) return;
    win.dispatchEvent(new win.CustomEvent<ThemeChangedDetail>(THEME_CHANGED_EVENT, { detail: { mode: 'system' } }));
  };
  query.addEventListener('change', onChange);
  return () => query.removeEventListener('change', onChange);
}
