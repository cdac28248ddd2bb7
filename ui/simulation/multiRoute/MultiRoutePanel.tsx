import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { useStore } from 'zustand';
import { Bookmark, BookmarkCheck, ChevronDown, ChevronUp, Crosshair, Download, FileUp, MapPin, Route as RouteIcon, Timer, TriangleAlert, X } from '../../assets/icons';
import { usePointNames } from '../../map/search/useAddressCache';
import { Switch } from '../../shell/controls/Switch';
import { confirmPrompt } from '../../shell/dialogs/confirmPrompt';
import { isRtl, translate, useTranslate } from '../../shell/i18n';
import { panelStorage } from '../../shell/settings/store';
import { formatCoords, formatDistance, formatEta } from '../format';
import { exportGpx } from '../gpx/gpx';
import { GpxImportButton } from '../gpx/import/GpxImportButton';
import { IconButton, LoopRow, notifyWindow, PointBookmark, RunProgress, RunButtons, SettingsSection, SpeedRow, SwitchRow } from '../route/runControls';
import { activeRuns } from '../runStop';
import type { SimulationStore } from '../simulationStore';
import { simulationStore } from '../store';
import { createBrowserTicker } from '../ticker/browserTicker';
import { createMultiRoutePanel, exportTrack, isActive, multiRouteFigures, primaryButton, type MultiRoutePanelDeps } from './multiRoutePanel';
import { multiRouteServices } from './services';
import '../../assets/styles/route.css';

export interface MultiRoutePanelProps {
  sim?: SimulationStore;
  /** Tests replace the outside parts. */
  deps?: Partial<MultiRoutePanelDeps>;
}

const noSubscription = () => () => {};
const SPEED_LABELS = ['speed.walk', 'speed.bike', 'speed.motorcycle', 'speed.car'] as const;

/** The multi-route card at the start edge: the start, the waypoints, the run's settings and its controls. */
export function MultiRoutePanel({ sim = simulationStore, deps }: MultiRoutePanelProps) {
  const { t, language } = useTranslate();
  const [panel] = useState(() =>
    createMultiRoutePanel({
      sim,
      // Until the panel has its own values, it starts from the settings panel's multi-route group.
      storage: panelStorage(),
      ticker: createBrowserTicker(),
      confirm: (m) => confirmPrompt.getState().show(m),
      stopMessage: () => translate('confirm.stopSimulation'),
      notify: notifyWindow,
      bookmarks: multiRouteServices.bookmarks,
      exportGpx: (points) => void exportGpx(translate('bookmark.type.multiRoute'), points, true),
      activeRuns,
      devicesGone: multiRouteServices.subscribeDevicesGone,
      ...deps,
    }),
  );
  useEffect(() => () => panel.getState().dispose(), [panel]);

  const s = useStore(panel);
  const bookmarks = deps?.bookmarks !== undefined ? deps.bookmarks : multiRouteServices.bookmarks;
  const held = (id: string | null | undefined) => !!id && (bookmarks?.has(id) ?? true);
  // A held bookmark deleted in the bookmark panel turns its toggle off.
  useSyncExternalStore(multiRouteServices.subscribeBookmarks ?? noSubscription, () => [s.startBookmark, ...s.pointBookmarks].map(held).join());

  // A new waypoint comes into view at the list's end.
  const list = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const el = list.current;
    if (el && s.points.length > 0) el.scrollTop = el.scrollHeight;
  }, [s.points.length]);

  const { addressOf, nameOf } = usePointNames(s.start ? [s.start, ...s.points] : s.points, multiRouteServices.reverseGeocode);

  const a = panel.getState();
  const active = isActive(s.status);
  const primary = primaryButton(s.status);
  const figures = multiRouteFigures(s);
  const empty = s.points.length === 0;
  const onPrimary = () => {
    if (s.status === 'running') a.pause();
    else if (s.status === 'paused') a.resume();
    else a.startRun();
  };

  return (
    <section
      className={`route-panel multi-route-panel floating-panel${s.collapsed ? ' route-panel--collapsed' : ''}`}
      data-testid="multi-route-panel"
      data-status={s.status}
      dir={isRtl(language) ? 'rtl' : 'ltr'}
    >
      <header className="route-panel__title">
        <RouteIcon size={16} aria-hidden />
        <span className="route-panel__title-text">{t('multiRoute.title')}</span>
        <GpxImportButton label={t('gpx.import')} testId="multi-route-import" className="route-panel__icon-btn">
          <FileUp size={15} />
        </GpxImportButton>
        <IconButton
          label={t('multiRoute.bookmarkPath')}
          testId="multi-route-bookmark-path"
          disabled={empty || !bookmarks}
          on={s.pathBookmarked}
          onClick={() => a.bookmarkPath(s.points.map(nameOf))}
        >
          {s.pathBookmarked ? <BookmarkCheck size={15} /> : <Bookmark size={15} />}
        </IconButton>
        <IconButton label={t('multiRoute.exportPath')} testId="multi-route-export" disabled={exportTrack(s) === null} onClick={a.exportPath}>
          <Download size={15} />
        </IconButton>
        <IconButton label={t(s.collapsed ? 'multiRoute.expand' : 'multiRoute.collapse')} testId="multi-route-collapse" onClick={a.toggleCollapsed}>
          {s.collapsed ? <ChevronDown size={15} /> : <ChevronUp size={15} />}
        </IconButton>
      </header>

      {!s.collapsed && (
        <div className="route-panel__body multi-route-panel__body">
          <div className="multi-route-panel__list" data-testid="multi-route-list" ref={list}>
            <div className="route-panel__point" data-testid="multi-route-start">
              <span className="route-panel__disc multi-route-panel__disc--start">
                <Crosshair size={14} aria-hidden />
              </span>
              <div className="route-panel__point-text">
                <span className="route-panel__name" data-testid="multi-route-start-name" dir="auto">
                  {s.start ? (addressOf(s.start) ?? t('teleport.addressLoading')) : t('multiRoute.currentPos')}
                </span>
                <span className="route-panel__coords mono" data-testid="multi-route-start-coords" dir={s.start ? 'ltr' : undefined}>
                  {s.start ? formatCoords(s.start) : t('multiRoute.addHint')}
                </span>
              </div>
              {!active && s.start && bookmarks && (
                <PointBookmark on={held(s.startBookmark)} testId="multi-route-start-bookmark" onClick={() => s.start && a.togglePointBookmark(null, nameOf(s.start))} />
              )}
            </div>

            {s.points.map((p, i) => (
              <div
                key={i}
                className={`route-panel__point multi-route-panel__row${s.selected === i ? ' multi-route-panel__row--selected' : ''}`}
                data-testid={`multi-route-point-${i}`}
                aria-selected={s.selected === i}
                onClick={() => a.toggleSelected(i)}
              >
                <span className={`route-panel__disc ${s.selected === i ? 'route-panel__disc--b' : 'multi-route-panel__disc--point'}`}>{i + 1}</span>
                <div className="route-panel__point-text">
                  <span className="route-panel__name" dir="auto">
                    {addressOf(p) ?? t('teleport.addressLoading')}
                  </span>
                  <span className="route-panel__coords mono" dir="ltr">
                    {formatCoords(p)}
                  </span>
                </div>
                {!active && (
                  <span className="multi-route-panel__row-buttons" onClick={(e) => e.stopPropagation()}>
                    {bookmarks && (
                      <PointBookmark on={held(s.pointBookmarks[i])} testId={`multi-route-point-${i}-bookmark`} onClick={() => a.togglePointBookmark(i, nameOf(p))} />
                    )}
                    <button
                      type="button"
                      className="route-panel__icon-btn"
                      aria-label={t('multiRoute.remove')}
                      data-testid={`multi-route-point-${i}-remove`}
                      onClick={() => a.removePoint(i)}
                    >
                      <X size={14} />
                    </button>
                  </span>
                )}
              </div>
            ))}

            {empty && (
              <div className="multi-route-panel__empty" data-testid="multi-route-empty">
                <MapPin size={28} aria-hidden />
                <span>{t('multiRoute.addHint')}</span>
              </div>
            )}
          </div>

          <SettingsSection
            prefix="multi-route"
            className="multi-route-panel__settings"
            collapsed={s.settingsCollapsed}
            label={t(s.settingsCollapsed ? 'multiRoute.expand' : 'multiRoute.collapse')}
            onToggle={a.toggleSettingsCollapsed}
          >
            <LoopRow
              prefix="multi-route"
              count={s.loopCount}
              mode={s.loopMode}
              disabled={active}
              labels={{ roundTrip: t('multiRoute.roundTrip'), circular: t('multiRoute.circular') }}
              onCount={a.setLoopCount}
              onMode={a.setLoopMode}
            />
            <SpeedRow
              prefix="multi-route"
              speed={s.speed}
              disabled={s.status === 'running'}
              iconLabels={SPEED_LABELS.map((k) => t(k))}
              text={t('speed.format', { ms: s.speed.toFixed(1), kmh: (s.speed * 3.6).toFixed(1) })}
              warning={t('multiRoute.speedWarn')}
              onSpeed={a.setSpeed}
            />

            {!empty && (
              <div className="route-panel__info" data-testid="multi-route-info">
                <div className="route-panel__figures">
                  <span className="route-panel__figure mono" dir="ltr">
                    <RouteIcon size={13} aria-hidden />
                    <span data-testid="multi-route-distance">{formatDistance(figures.total)}</span>
                  </span>
                  <span className="route-panel__figure mono" dir="ltr">
                    <Timer size={13} aria-hidden />
                    <span data-testid="multi-route-time">{formatEta(figures.seconds)}</span>
                  </span>
                </div>
                <div className="route-panel__loop-info" data-testid="multi-route-targets">
                  {`📍 ${s.points.length} ${t('multiRoute.targetPoint', { index: '' }).trim()}`}
                </div>
                {s.loopCount > 1 && (
                  <div className="route-panel__loop-info" data-testid="multi-route-loop-info">
                    {`🔁 ${s.loopCount} ${t('multiRoute.loopCount')} (`}
                    <bdi dir="ltr">{formatDistance(figures.oneWay)}</bdi>)
                  </div>
                )}
                {active && (
                  <RunProgress
                    prefix="multi-route"
                    status={s.status === 'paused' ? 'paused' : 'running'}
                    statusText={t(s.status === 'running' ? 'multiRoute.start' : 'multiRoute.pause')}
                    lapText={t('multiRoute.loopProgress', { current: s.lap, total: s.loopCount })}
                    progress={s.progress}
                    remainingText={formatEta(figures.remaining)}
                  />
                )}
                {s.status === 'completed' && (
                  <div className="route-panel__arrived" data-testid="multi-route-completed">
                    {`✓ ${t('multiRoute.completed')}`}
                  </div>
                )}
              </div>
            )}

            <SwitchRow label={t('multiRoute.realistic')} tip={t('multiRoute.realisticTip')}>
              <Switch checked={s.realistic} onChange={a.setRealistic} size="small" disabled={active} label={t('multiRoute.realistic')} testId="multi-route-realistic" />
            </SwitchRow>
          </SettingsSection>

          {s.deviceLost && (
            <div className="route-panel__notice" role="status" data-testid="multi-route-device-lost">
              <TriangleAlert size={14} aria-hidden />
              <span>{t('multiRoute.deviceLost')}</span>
            </div>
          )}

          <RunButtons
            prefix="multi-route"
            status={s.status}
            primary={t(primary.label)}
            primaryEnabled={primary.enabled}
            secondary={t(active ? 'multiRoute.stop' : 'multiRoute.clear')}
            onPrimary={onPrimary}
            onSecondary={() => void a.requestClear()}
          />
        </div>
      )}
    </section>
  );
}
