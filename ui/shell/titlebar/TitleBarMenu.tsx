import { forwardRef, type ReactNode } from 'react';
import { useStore } from 'zustand';
import { Check, ChevronRight, Globe, Info, Monitor, Moon, RefreshCw, Settings, SlidersHorizontal, Sun } from '../../assets/icons';
import { LANGUAGES, useTranslate, isRtl, type TranslationKey } from '../i18n';
import { settingsStore, useSettings } from '../settings';
import type { ThemeValue } from '../theme/applyTheme';
import type { Submenu, TitleMenuStore } from './menuState';

const THEMES: ReadonlyArray<{ value: ThemeValue; key: TranslationKey; icon: ReactNode }> = [
  { value: 'system', key: 'titlebar.theme.system', icon: <Monitor size={15} /> },
  { value: 'light', key: 'titlebar.theme.light', icon: <Sun size={15} /> },
  { value: 'dark', key: 'titlebar.theme.dark', icon: <Moon size={15} /> },
];

export interface TitleBarMenuProps {
  menu: TitleMenuStore;
  onAppSettings(): void;
  onCheckUpdate(): void;
  onAbout(): void;
}

/**
 * The drop-down under the menu button. Its entries follow the text direction;
 * submenus always open to its left.
 */
export const TitleBarMenu = forwardRef<HTMLDivElement, TitleBarMenuProps>(function TitleBarMenu(
  { menu, onAppSettings, onCheckUpdate, onAbout },
  ref,
) {
  const { t, language } = useTranslate();
  const languageOpen = useStore(menu, (s) => s.languageOpen);
  const themeOpen = useStore(menu, (s) => s.themeOpen);
  const theme = useSettings((s) => s.theme);
  const currentLanguage = useSettings((s) => s.language);
  const dir = isRtl(language) ? 'rtl' : 'ltr';
  const m = menu.getState();

  const choose = (action: () => void) => () => {
    m.closeAll();
    action();
  };

  const parent = (which: Submenu, label: string, icon: ReactNode, open: boolean, children: ReactNode) => (
    <div className="titlebar-menu__parent">
      <button
        type="button"
        role="menuitem"
        aria-haspopup="menu"
        aria-expanded={open}
        className={`titlebar-menu__item titlebar-menu__item--parent${open ? ' titlebar-menu__item--active' : ''}`}
        data-testid={`menu-${which}`}
        onMouseEnter={() => m.enter(which)}
        onMouseLeave={() => m.leave(which)}
        onClick={() => m.enter(which)}
      >
        <span className="titlebar-menu__icon">{icon}</span>
        <span className="titlebar-menu__label">{label}</span>
        <ChevronRight className="titlebar-menu__arrow" size={14} aria-hidden />
      </button>
      {open && (
        <div
          className="titlebar-submenu"
          role="menu"
          dir={dir}
          data-testid={`submenu-${which}`}
          onMouseEnter={() => m.enter(which)}
          onMouseLeave={() => m.leave(which)}
        >
          {children}
        </div>
      )}
    </div>
  );

  const option = (testId: string, label: string, icon: ReactNode | null, current: boolean, onClick: () => void) => (
    <button
      key={testId}
      type="button"
      role="menuitemradio"
      aria-checked={current}
      className={`titlebar-menu__item${current ? ' titlebar-menu__item--active' : ''}`}
      data-testid={testId}
      onClick={onClick}
    >
      {icon && <span className="titlebar-menu__icon">{icon}</span>}
      <span className="titlebar-menu__label">{label}</span>
      <span className="titlebar-menu__check">{current && <Check size={14} />}</span>
    </button>
  );

  const entry = (testId: string, label: string, icon: ReactNode, onClick: () => void) => (
    <button type="button" role="menuitem" className="titlebar-menu__item" data-testid={testId} onClick={choose(onClick)}>
      <span className="titlebar-menu__icon">{icon}</span>
      <span className="titlebar-menu__label">{label}</span>
    </button>
  );

  return (
    <div ref={ref} className="titlebar-menu" role="menu" dir={dir} data-no-drag data-testid="titlebar-menu">
      {parent(
        'language',
        t('titlebar.language'),
        <Globe size={15} />,
        languageOpen,
        LANGUAGES.map((l) =>
          option(
            `menu-lang-${l.code}`,
            l.name,
            null,
            l.code === currentLanguage,
            choose(() => settingsStore.getState().setLanguage(l.code)),
          ),
        ),
      )}
      {parent(
        'theme',
        t('titlebar.theme'),
        <Sun size={15} />,
        themeOpen,
        THEMES.map((th) =>
          option(
            `menu-theme-${th.value}`,
            t(th.key),
            th.icon,
            th.value === theme,
            choose(() => settingsStore.getState().setTheme(th.value)),
          ),
        ),
      )}
      <div className="titlebar-menu__divider" role="separator" />
      {entry('menu-settings', t('titlebar.settings'), <SlidersHorizontal size={15} />, () => settingsStore.getState().openSettings())}
      {entry('menu-app-settings', t('titlebar.cooldownSettings'), <Settings size={15} />, onAppSettings)}
      <div className="titlebar-menu__divider" role="separator" />
      {entry('menu-check-update', t('about.checkUpdate'), <RefreshCw size={15} />, onCheckUpdate)}
      {entry('menu-about', t('settings.about'), <Info size={15} />, onAbout)}
    </div>
  );
});
