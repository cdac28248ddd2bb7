import { useEffect, useRef, useState, type MouseEvent } from 'react';
import { useStore } from 'zustand';
import { MessageSquareWarning, Menu as MenuIcon } from '../../assets/icons';
import { listen } from '../../host';
import { useAppSettingsDialogOpen, appSettingsDialog } from '../appSettings/appSettingsDialog';
import { useModalCount, useModalHold } from '../dialogs/modalCounter';
import { Tooltip } from '../controls/Tooltip';
import { frameSlots } from '../frame/slots';
import { useTranslate } from '../i18n';
import { APP_NAME, PAGE_LINKS } from '../links';
import { openExternalLink } from '../openExternalLink';
import { isMacUserAgent } from '../platform';
import { UpdateDialog } from '../update/UpdateDialog';
import { AboutDialog } from './AboutDialog';
import { createTitleMenu } from './menuState';
import { TitleBarMenu } from './TitleBarMenu';
import { toggleMaximize, tryWindowOp, windowOp } from './windowOps';
import appIcon128 from '../../assets/app-icon-128.png';
import appIcon32 from '../../assets/app-icon-32.png';
import '../../assets/styles/controls.css';
import '../../assets/styles/titlebar.css';

/** Elements on which a press neither drags the window nor toggles maximise. */
const NO_DRAG = 'button, a, input, select, textarea, [data-no-drag]';

const isExcluded = (target: EventTarget | null) => target instanceof Element && target.closest(NO_DRAG) !== null;

export interface TitleBarProps {
  /** Overrides the user-agent test (tests). */
  mac?: boolean;
}

export function TitleBar({ mac = isMacUserAgent() }: TitleBarProps) {
  const { t } = useTranslate();
  const inert = useModalCount() > 0;
  const [menu] = useState(createTitleMenu);
  const menuOpen = useStore(menu, (s) => s.menuOpen);
  const [maximized, setMaximized] = useState(false);
  const [aboutOpen, setAboutOpen] = useState(false);
  const [updateOpen, setUpdateOpen] = useState(false);
  const appSettingsOpen = useAppSettingsDialogOpen();
  const menuButtonRef = useRef<HTMLButtonElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  useModalHold(updateOpen);

  useEffect(() => () => menu.getState().dispose(), [menu]);

  useEffect(() => {
    if (mac) return;
    let alive = true;
    const read = () => {
      windowOp<boolean>('is_maximized').then(
        (value) => {
          if (alive && typeof value === 'boolean') setMaximized(value);
        },
        () => {},
      );
    };
    read();
    const unlisten = listen('window-resized', read);
    return () => {
      alive = false;
      unlisten();
    };
  }, [mac]);

  useEffect(() => {
    if (!menuOpen) return;
    const onDown = (e: globalThis.MouseEvent) => {
      const target = e.target as Node | null;
      if (menuRef.current?.contains(target) || menuButtonRef.current?.contains(target)) return;
      menu.getState().closeAll();
    };
    document.addEventListener('mousedown', onDown, true);
    return () => document.removeEventListener('mousedown', onDown, true);
  }, [menuOpen, menu]);

  const onBarMouseDown = (e: MouseEvent) => {
    // The second press of a double-click must not start a drag, or the double-click never arrives.
    if (e.button !== 0 || e.detail > 1 || isExcluded(e.target)) return;
    e.preventDefault();
    tryWindowOp('start_dragging');
  };
  const onBarDoubleClick = (e: MouseEvent) => {
    if (isExcluded(e.target)) return;
    void toggleMaximize();
  };

  const AppSettingsDialog = frameSlots.appSettingsDialog;

  return (
    <>
    <header
      className={`titlebar-drag${mac ? ' titlebar-drag--mac' : ''}`}
      dir="ltr"
      data-testid="titlebar"
      onMouseDown={onBarMouseDown}
      onDoubleClick={onBarDoubleClick}
    >
      {mac ? (
        <>
          <div className="titlebar-mac-space" data-no-drag />
          <div className="titlebar-brand titlebar-brand--centred">
            <img className="titlebar-icon" src={appIcon128} alt="" width={18} height={18} draggable={false} />
            <span className="titlebar-name titlebar-name--mac">{APP_NAME}</span>
          </div>
        </>
      ) : (
        <div className="titlebar-brand">
          <img className="titlebar-icon" src={appIcon32} alt="" width={18} height={18} draggable={false} />
          <span className="titlebar-name">{APP_NAME}</span>
        </div>
      )}

      <div className="titlebar-spacer" />

      <div
        className={`titlebar-end${inert ? ' titlebar-end--inert' : ''}`}
        data-no-drag
        data-testid="titlebar-end"
        aria-disabled={inert || undefined}
      >
        <div className="titlebar-menu-anchor">
          <Tooltip label={t('titlebar.menu')} offset={4} hidden={menuOpen}>
            <button
              ref={menuButtonRef}
              type="button"
              className={`icon-btn titlebar-btn${menuOpen ? ' titlebar-btn--active' : ''}`}
              aria-label={t('titlebar.menu')}
              aria-haspopup="menu"
              aria-expanded={menuOpen}
              data-testid="titlebar-menu-btn"
              onClick={() => menu.getState().toggleMenu()}
            >
              <MenuIcon size={16} />
            </button>
          </Tooltip>
          {menuOpen && (
            <TitleBarMenu
              ref={menuRef}
              menu={menu}
              onAppSettings={() => appSettingsDialog.getState().show()}
              onCheckUpdate={() => setUpdateOpen(true)}
              onAbout={() => setAboutOpen(true)}
            />
          )}
        </div>
        <Tooltip label={t('titlebar.feedback')} offset={4}>
          <button
            type="button"
            className="icon-btn titlebar-btn"
            aria-label={t('titlebar.feedback')}
            data-testid="titlebar-feedback-btn"
            onClick={() => void openExternalLink(PAGE_LINKS.feedback)}
          >
            <MessageSquareWarning size={16} />
          </button>
        </Tooltip>
      </div>

      {!mac && (
        <div className={`win-controls${inert ? ' win-controls--inert' : ''}`} data-no-drag data-testid="win-controls">
          <button
            type="button"
            className="win-ctrl-btn"
            aria-label="Minimize"
            title="Minimize"
            data-testid="win-minimize"
            onClick={() => tryWindowOp('minimize')}
          >
            <svg width="10" height="10" viewBox="0 0 10 10" aria-hidden>
              <path d="M0 5.5h10" stroke="currentColor" />
            </svg>
          </button>
          <button
            type="button"
            className="win-ctrl-btn"
            aria-label={maximized ? 'Restore' : 'Maximize'}
            title={maximized ? 'Restore' : 'Maximize'}
            data-testid="win-maximize"
            data-maximized={maximized}
            onClick={() => void toggleMaximize()}
          >
            {maximized ? (
              <svg width="10" height="10" viewBox="0 0 10 10" aria-hidden fill="none" stroke="currentColor">
                <path d="M2.5 2.5V.5h7v7h-2" />
                <rect x=".5" y="2.5" width="7" height="7" />
              </svg>
            ) : (
              <svg width="10" height="10" viewBox="0 0 10 10" aria-hidden fill="none" stroke="currentColor">
                <rect x=".5" y=".5" width="9" height="9" />
              </svg>
            )}
          </button>
          <button
            type="button"
            className="win-ctrl-btn win-ctrl-btn--close"
            aria-label="Close"
            title="Close"
            data-testid="win-close"
            onClick={() => tryWindowOp('close')}
          >
            <svg width="10" height="10" viewBox="0 0 10 10" aria-hidden stroke="currentColor" strokeWidth="1.1">
              <path d="M.5.5l9 9M9.5.5l-9 9" />
            </svg>
          </button>
        </div>
      )}
    </header>
    {/* Outside the bar: events inside these portals must not reach its drag handlers. */}
    <AboutDialog open={aboutOpen} onClose={() => setAboutOpen(false)} />
    {updateOpen && <UpdateDialog onClose={() => setUpdateOpen(false)} />}
    <AppSettingsDialog open={appSettingsOpen} onClose={() => appSettingsDialog.getState().close()} />
    </>
  );
}
