import { useEffect, useRef, useState, useSyncExternalStore, type MouseEvent, type ReactNode } from 'react';
import { useStore } from 'zustand';
import { Bookmark, BookmarkCheck, ChevronDown, ChevronLeft, ChevronRight, ChevronUp, Crosshair, Download, FileUp, MapPin, Waypoints, X } from '../../assets/icons';
import { pointKey } from '../../map/search/addressCache';
import { usePointNames } from '../../map/search/useAddressCache';
import { confirmPrompt } from '../../shell/dialogs/confirmPrompt';
import { isRtl, translate, useTranslate } from '../../shell/i18n';
import type { SettingsStore } from '../../shell/settings/settingsStore';
import { settingsStore } from '../../shell/settings/store';
import { CooldownWarnDialog } from '../cooldown/CooldownWarnDialog';
import { formatCoords } from '../format';
import { BookmarkToggle, PanelIconButton } from '../panelButtons';
import { exportGpx } from '../gpx/gpx';
import { GpxImportButton } from '../gpx/import/GpxImportButton';
import type { SimulationStore } from '../simulationStore';
import { simulationStore } from '../store';
import type { LatLng } from '../types';
import {
  createMultiTeleportPanel,
  isRowBookmarked,
  navButtons,
  startRowPoint,
  type MultiTeleportPanelDeps,
  type RowKey,
} from './multiTeleportPanel';
import { multiTeleportServices } from './services';
import '../../assets/styles/multiTeleport.css';

export interface MultiTeleportPanelProps {
  sim?: SimulationStore;
  settings?: SettingsStore;
  /** Tests replace the outside parts. */
  deps?: Partial<MultiTeleportPanelDeps>;
}

const noSubscription = () => () => {};

/** The waypoint list at the start edge: edit it, then jump through it with Next and Previous. */
export function MultiTeleportPanel({ sim = simulationStore, settings = settingsStore, deps }: MultiTeleportPanelProps) {
  const { t, language } = useTranslate();
  const [panel] = useState(() =>
    createMultiTeleportPanel({
      sim,
      settings,
      bookmarks: multiTeleportServices.bookmarks,
      confirm: (m) => confirmPrompt.getState().show(m),
      stopMessage: () => translate('confirm.stopSimulation'),
      exportGpx: (points) => void exportGpx(translate('bookmark.type.multiTeleport'), points, false),
      ...deps,
    }),
  );
  useEffect(() => () => panel.getState().dispose(), [panel]);

  const s = useStore(panel);
  const points = useStore(sim, (x) => x.routePoints);
  const index = useStore(sim, (x) => x.multiTeleportIndex);
  const navigating = useStore(sim, (x) => x.isMultiTeleportNavigating);
  const collapsed = useStore(sim, (x) => x.multipointCollapsed);
  const startPoint = useStore(sim, (x) => x.multiTeleportStartPoint);
  const e = useStore(sim, startRowPoint);

  const bookmarks = deps?.bookmarks !== undefined ? deps.bookmarks : multiTeleportServices.bookmarks;
  const has = (id: string) => bookmarks?.has(id) ?? true;
  const held = (key: RowKey) => isRowBookmarked(s, sim.getState(), key, has);
  // A held bookmark deleted in the bookmark panel turns its toggle off.
  useSyncExternalStore(multiTeleportServices.subscribeBookmarks ?? noSubscription, () =>
    ['start' as RowKey, ...points.map((_, i): RowKey => `p${i}`)].map(held).join(),
  );

  const listed = e ? [e, ...points] : points;
  const { addressOf, nameOf } = usePointNames(listed, multiTeleportServices.reverseGeocode);

  const list = useRef<HTMLDivElement>(null);
  const lastCount = useRef(points.length);
  useEffect(() => {
    const grew = points.length > lastCount.current;
    lastCount.current = points.length;
    if (grew && list.current) list.current.scrollTop = list.current.scrollHeight;
  }, [points.length]);
  useEffect(() => {
    if (!navigating || !list.current) return;
    const row = list.current.querySelectorAll('[data-row]')[index + (e ? 1 : 0)];
    row?.scrollIntoView?.({ behavior: 'smooth', block: 'nearest' });
  }, [navigating, index, e !== null]);

  const a = panel.getState();
  const empty = points.length === 0;
  const nav = navButtons({ multiTeleportIndex: index, multiTeleportStartPoint: startPoint, routePoints: points });
  const toggle = (key: RowKey, p: LatLng) => (ev: MouseEvent) => {
    ev.stopPropagation();
    a.toggleRowBookmark(key, nameOf(p));
  };

  return (
    <section
      className={`mt-panel floating-panel${collapsed ? ' mt-panel--collapsed' : ''}`}
      data-testid="multi-teleport-panel"
      data-navigating={navigating}
      dir={isRtl(language) ? 'rtl' : 'ltr'}
    >
      <header className="mt-panel__title">
        <Waypoints size={16} aria-hidden />
        <span className="mt-panel__title-text">{t('multiTeleport.title')}</span>
        <GpxImportButton label={t('gpx.import')} testId="mt-import" className="mt-panel__icon-btn">
          <FileUp size={15} />
        </GpxImportButton>
        <PanelIconButton
          className="mt-panel__icon-btn"
          label={t('multiTeleport.bookmarkPath')}
          testId="mt-bookmark-path"
          disabled={empty || !bookmarks}
          on={s.pathBookmarked}
          onClick={() => a.bookmarkPath(nameOf)}
        >
          {s.pathBookmarked ? <BookmarkCheck size={15} /> : <Bookmark size={15} />}
        </PanelIconButton>
        <PanelIconButton className="mt-panel__icon-btn" label={t('multiTeleport.exportPath')} testId="mt-export" disabled={empty} onClick={a.exportPath}>
          <Download size={15} />
        </PanelIconButton>
        <PanelIconButton className="mt-panel__icon-btn" label={t(collapsed ? 'multiTeleport.expand' : 'multiTeleport.collapse')} testId="mt-collapse" onClick={() => sim.getState().toggleMultipointCollapsed()}>
          {collapsed ? <ChevronDown size={15} /> : <ChevronUp size={15} />}
        </PanelIconButton>
      </header>

      {!collapsed && (
        <>
          <div className="mt-panel__list" ref={list} data-testid="mt-list">
            {e && (
              <Row
                testId="mt-start"
                disc={<Crosshair size={13} aria-hidden />}
                discClass={`mt-panel__disc--start${navigating && index === -1 ? ' mt-panel__disc--current' : ''}`}
                label={t('multiTeleport.startPoint')}
                name={addressOf(e) ?? t('teleport.addressLoading')}
                point={e}
              >
                {!navigating && bookmarks && <BookmarkToggle className="mt-panel__icon-btn" on={held('start')} testId="mt-start-bookmark" onClick={toggle('start', e)} />}
              </Row>
            )}
            {empty ? (
              <div className="mt-panel__hint" data-testid="mt-hint">
                <MapPin size={28} aria-hidden />
                <span>{t('multiTeleport.addHint')}</span>
              </div>
            ) : (
              points.map((p, i) => (
                <Row
                  key={`${i}:${pointKey(p)}`}
                  testId={`mt-row-${i}`}
                  disc={i + 1}
                  discClass={i === index ? 'mt-panel__disc--current' : ''}
                  current={i === index}
                  name={addressOf(p) ?? t('teleport.addressLoading')}
                  point={p}
                  onSelect={navigating ? undefined : () => sim.getState().setMultiTeleportIndex(i)}
                >
                  {!navigating && (
                    <>
                      {bookmarks && <BookmarkToggle className="mt-panel__icon-btn" on={held(`p${i}`)} testId={`mt-row-${i}-bookmark`} onClick={toggle(`p${i}`, p)} />}
                      <button
                        type="button"
                        className="icon-btn mt-panel__icon-btn"
                        aria-label={t('multiTeleport.remove')}
                        data-testid={`mt-row-${i}-remove`}
                        onClick={(ev) => {
                          ev.stopPropagation();
                          a.remove(i);
                        }}
                      >
                        <X size={14} />
                      </button>
                    </>
                  )}
                </Row>
              ))
            )}
          </div>

          <footer className="mt-panel__footer">
            {navigating ? (
              <>
                <button type="button" className="panel-btn--secondary mt-panel__btn" data-testid="mt-prev" disabled={!nav.prev} onClick={a.prev}>
                  <ChevronLeft size={15} aria-hidden className="mt-panel__chevron" />
                  {t('multiTeleport.prev')}
                </button>
                <button type="button" className="panel-btn--primary mt-panel__btn" data-testid="mt-next" disabled={!nav.next} onClick={a.next}>
                  {t('multiTeleport.next')}
                  <ChevronRight size={15} aria-hidden className="mt-panel__chevron" />
                </button>
                <PanelIconButton className="mt-panel__icon-btn" label={t('multiTeleport.clear')} testId="mt-stop" onClick={() => void a.requestStop()}>
                  <X size={16} />
                </PanelIconButton>
              </>
            ) : (
              <>
                <button type="button" className="panel-btn--primary mt-panel__btn" data-testid="mt-start-nav" disabled={empty} onClick={a.start}>
                  {t('multiTeleport.startMove')}
                </button>
                <button type="button" className="panel-btn--secondary mt-panel__btn" data-testid="mt-clear" disabled={empty} onClick={() => sim.getState().clearRoutePoints()}>
                  {t('multiTeleport.clear')}
                </button>
              </>
            )}
          </footer>
        </>
      )}
      <CooldownWarnDialog gate={panel.gate} />
    </section>
  );
}

function Row(props: {
  testId: string;
  disc: ReactNode;
  discClass: string;
  current?: boolean;
  label?: string;
  name: string;
  point: LatLng;
  onSelect?: () => void;
  children?: ReactNode;
}) {
  return (
    <div
      className={`mt-panel__row${props.onSelect ? ' mt-panel__row--selectable' : ''}${props.current ? ' mt-panel__row--current' : ''}`}
      data-row
      data-testid={props.testId}
      data-current={props.current ?? false}
      aria-label={props.label}
      onClick={props.onSelect}
    >
      <span className={`mt-panel__disc ${props.discClass}`}>{props.disc}</span>
      <div className="mt-panel__text">
        {/* Addresses come in the service's language, whatever the UI's direction. */}
        <span className="mt-panel__name" data-testid={`${props.testId}-name`} dir="auto" title={props.name}>
          {props.name}
        </span>
        <span className="mt-panel__coords mono" data-testid={`${props.testId}-coords`} dir="ltr">
          {formatCoords(props.point)}
        </span>
      </div>
      {props.children}
    </div>
  );
}

