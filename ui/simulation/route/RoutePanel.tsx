import { useEffect, useState, useSyncExternalStore } from 'react';
import { useStore } from 'zustand';
import {
  Bike,
  Bookmark,
  BookmarkCheck,
  Car,
  ChevronDown,
  ChevronUp,
  Download,
  FileUp,
  Footprints,
  Motorbike,
  Pause,
  Play,
  Route as RouteIcon,
  Timer,
  TriangleAlert,
  X,
} from '../../assets/icons';
import { usePointNames } from '../../map/search/useAddressCache';
import { confirmPrompt } from '../../shell/dialogs/confirmPrompt';
import { Switch } from '../../shell/controls/Switch';
import { Tooltip } from '../../shell/controls/Tooltip';
import { isRtl, translate, useTranslate } from '../../shell/i18n';
import { panelStorage } from '../../shell/settings/store';
import { formatCoords, formatDistance, formatEta } from '../format';
import { BookmarkToggle, PanelIconButton } from '../panelButtons';
import { exportGpx } from '../gpx/gpx';
import { GpxImportButton } from '../gpx/import/GpxImportButton';
import { activeRuns } from '../runStop';
import { LoopRow, notifyWindow, SwitchRow } from './runControls';
import type { SimulationStore } from '../simulationStore';
import { simulationStore } from '../store';
import type { LatLng } from '../types';
import { createBrowserTicker } from '../ticker/browserTicker';
import {
  createRoutePanel,
  exportTrack,
  isActive,
  isTimedReplay,
  primaryButton,
  REPLAY_RATE_MAX,
  REPLAY_RATE_MIN,
  REPLAY_RATE_STEP,
  routeFigures,
  WALKING_SPEED_LIMIT,
  type RoutePanelDeps,
  type RouteEnd,
} from './routePanel';
import { ROUTE_SPEED_MAX, ROUTE_SPEED_MIN } from './routePrefs';
import { routeServices } from './services';
import { trackHandOver } from './trackHandOver';
import '../../assets/styles/route.css';

export interface RoutePanelProps {
  sim?: SimulationStore;
  /** Tests replace the outside parts. */
  deps?: Partial<RoutePanelDeps>;
}

const noSubscription = () => () => {};
/** Labels only: they set no speed. */
const SPEED_ICONS = [
  ['route.walking', Footprints],
  ['route.cycling', Bike],
  ['route.motorcycle', Motorbike],
  ['route.driving', Car],
] as const;

/** The route card at the start edge: A and B, the run's settings and its controls. */
export function RoutePanel({ sim = simulationStore, deps }: RoutePanelProps) {
  const { t, language } = useTranslate();
  const [panel] = useState(() =>
    createRoutePanel({
      sim,
      // Until the panel has its own values, it starts from the settings panel's route group.
      storage: panelStorage(),
      ticker: createBrowserTicker(),
      fetchRoadRoute: routeServices.fetchRoadRoute ?? (() => Promise.reject(new Error('No route found'))),
      canPlanRoads: routeServices.canPlanRoads,
      confirm: (m) => confirmPrompt.getState().show(m),
      stopMessage: () => translate('confirm.stopSimulation'),
      notify: notifyWindow,
      bookmarks: routeServices.bookmarks,
      exportGpx: (points) => void exportGpx(translate('bookmark.type.route'), points, true),
      activeRuns,
      tracks: trackHandOver,
      devicesGone: routeServices.subscribeDevicesGone,
      ...deps,
    }),
  );
  useEffect(() => () => panel.getState().dispose(), [panel]);

  const s = useStore(panel);
  const routePath = useStore(sim, (x) => x.routePath);
  const bookmarks = deps?.bookmarks !== undefined ? deps.bookmarks : routeServices.bookmarks;
  const held = (id: string | null) => id !== null && (bookmarks?.has(id) ?? true);
  // A held bookmark deleted in the bookmark panel turns its toggle off.
  useSyncExternalStore(routeServices.subscribeBookmarks ?? noSubscription, () => `${held(s.pointBookmarks.start)},${held(s.pointBookmarks.end)}`);
  // A token refused mid-session turns the planning switch off at once.
  const canPlan = useSyncExternalStore(routeServices.subscribeRoadPlanning ?? noSubscription, deps?.canPlanRoads ?? routeServices.canPlanRoads);

  const { addressOf, nameOf } = usePointNames([s.start, s.end].filter((p): p is LatLng => p !== null), routeServices.reverseGeocode);

  const a = panel.getState();
  const active = isActive(s.status);
  const primary = primaryButton(s.status);
  const figures = routeFigures(s);
  const planningInEffect = s.planning && canPlan;
  const canExport = exportTrack(s, planningInEffect, routePath) !== null;
  const bookmarked = (which: RouteEnd) => held(s.pointBookmarks[which]);
  const timed = isTimedReplay(s);
  const onPrimary = () => {
    if (s.status === 'running') a.pause();
    else if (s.status === 'paused') a.resume();
    else void a.startMove();
  };

  return (
    <section
      className={`route-panel floating-panel${s.collapsed ? ' route-panel--collapsed' : ''}`}
      data-testid="route-panel"
      data-status={s.status}
      dir={isRtl(language) ? 'rtl' : 'ltr'}
    >
      <header className="route-panel__title">
        <RouteIcon size={16} aria-hidden />
        <span className="route-panel__title-text" data-testid="route-title" dir="auto">
          {s.imported?.name ?? t('route.title')}
        </span>
        <GpxImportButton label={t('gpx.import')} testId="route-import" className="route-panel__icon-btn">
          <FileUp size={15} />
        </GpxImportButton>
        <PanelIconButton
          className="route-panel__icon-btn"
          label={t('route.bookmarkPath')}
          testId="route-bookmark-path"
          disabled={!s.end || s.status === 'planning' || !bookmarks || !!s.imported}
          on={s.routeBookmarked}
          onClick={() => s.start && s.end && a.bookmarkPath({ start: nameOf(s.start), end: nameOf(s.end) })}
        >
          {s.routeBookmarked ? <BookmarkCheck size={15} /> : <Bookmark size={15} />}
        </PanelIconButton>
        <PanelIconButton className="route-panel__icon-btn" label={t('route.exportPath')} testId="route-export" disabled={!canExport} onClick={a.exportPath}>
          <Download size={15} />
        </PanelIconButton>
        <PanelIconButton className="route-panel__icon-btn" label={t(s.collapsed ? 'route.expand' : 'route.collapse')} testId="route-collapse" onClick={a.toggleCollapsed}>
          {s.collapsed ? <ChevronDown size={15} /> : <ChevronUp size={15} />}
        </PanelIconButton>
      </header>

      {!s.collapsed && (
        <div className="route-panel__body">
          <div className="route-panel__point" data-testid="route-a">
            <span className="route-panel__disc route-panel__disc--a">A</span>
            <div className="route-panel__point-text">
              <span className="route-panel__name" data-testid="route-a-name" dir="auto">
                {s.start ? (addressOf(s.start) ?? t('teleport.addressLoading')) : t('route.currentPos')}
              </span>
              <span className="route-panel__coords mono" data-testid="route-a-coords" dir="ltr">
                {s.start ? formatCoords(s.start) : t('route.waitingPos')}
              </span>
            </div>
            {!active && s.start && bookmarks && (
              <BookmarkToggle className="route-panel__icon-btn" testId="route-a-bookmark" on={bookmarked('start')} onClick={() => s.start && a.togglePointBookmark('start', nameOf(s.start))} />
            )}
          </div>

          <div className="route-panel__point" data-testid="route-b">
            <span className={`route-panel__disc ${s.end ? 'route-panel__disc--b' : 'route-panel__disc--none'}`}>B</span>
            <div className="route-panel__point-text">
              {s.end ? (
                <>
                  <span className="route-panel__name" data-testid="route-b-name" dir="auto">
                    {addressOf(s.end) ?? t('teleport.addressLoading')}
                  </span>
                  <span className="route-panel__coords mono" data-testid="route-b-coords" dir="ltr">
                    {formatCoords(s.end)}
                  </span>
                </>
              ) : (
                <span className="route-panel__hint" data-testid="route-b-hint">
                  {t('route.clickMapEnd')}
                </span>
              )}
            </div>
            {!active && s.end && (
              <>
                {bookmarks && (
                  <BookmarkToggle className="route-panel__icon-btn" testId="route-b-bookmark" on={bookmarked('end')} onClick={() => s.end && a.togglePointBookmark('end', nameOf(s.end))} />
                )}
                <button type="button" className="route-panel__icon-btn" aria-label={t('route.clearBtn')} data-testid="route-b-clear" onClick={() => void a.requestStop()}>
                  <X size={14} />
                </button>
              </>
            )}
          </div>

          <div className={`route-panel__settings${s.settingsCollapsed ? ' route-panel__settings--collapsed' : ''}`}>
            <button
              type="button"
              className="route-panel__settings-toggle"
              aria-label={t(s.settingsCollapsed ? 'route.expand' : 'route.collapse')}
              aria-expanded={!s.settingsCollapsed}
              data-testid="route-settings-toggle"
              onClick={a.toggleSettingsCollapsed}
            >
              {s.settingsCollapsed ? <ChevronDown size={12} /> : <ChevronUp size={12} />}
            </button>

            {!s.settingsCollapsed && (
              <div className="route-panel__settings-body" data-testid="route-settings">
                <LoopRow
                  prefix="route"
                  count={s.loopCount}
                  mode={s.loopMode}
                  disabled={active}
                  labels={{ roundTrip: t('route.roundTrip'), circular: t('route.circular') }}
                  onCount={a.setLoopCount}
                  onMode={a.setLoopMode}
                />

                <div className="route-panel__speed">
                  <div className="route-panel__speed-icons" aria-hidden>
                    {SPEED_ICONS.map(([label, Icon]) => (
                      <Tooltip key={label} label={t(label)}>
                        <Icon size={15} />
                      </Tooltip>
                    ))}
                  </div>
                  {timed ? (
                    <input
                      type="range"
                      className="route-panel__slider"
                      min={REPLAY_RATE_MIN}
                      max={REPLAY_RATE_MAX}
                      step={REPLAY_RATE_STEP}
                      value={s.replayRate}
                      disabled={s.status === 'running'}
                      aria-label={t('gpx.replayRate', { rate: s.replayRate.toFixed(1) })}
                      data-testid="route-speed"
                      onChange={(e) => a.setReplayRate(Number(e.target.value))}
                    />
                  ) : (
                    <input
                      type="range"
                      className="route-panel__slider"
                      min={ROUTE_SPEED_MIN}
                      max={ROUTE_SPEED_MAX}
                      step={0.1}
                      value={s.speed}
                      disabled={s.status === 'running'}
                      aria-label={t('speed.format', { ms: s.speed.toFixed(1), kmh: (s.speed * 3.6).toFixed(1) })}
                      data-testid="route-speed"
                      onChange={(e) => a.setSpeed(Number(e.target.value))}
                    />
                  )}
                  <div className="route-panel__speed-text">
                    <span data-testid="route-speed-text">
                      {timed ? t('gpx.replayRate', { rate: s.replayRate.toFixed(1) }) : t('speed.format', { ms: s.speed.toFixed(1), kmh: (s.speed * 3.6).toFixed(1) })}
                    </span>
                    {!timed && s.speed > WALKING_SPEED_LIMIT && (
                      <Tooltip label={t('route.speedWarning')}>
                        <span className="route-panel__warning" data-testid="route-speed-warning" aria-label={t('route.speedWarning')}>
                          <TriangleAlert size={14} />
                        </span>
                      </Tooltip>
                    )}
                  </div>
                </div>

                {s.end && (
                  <div className="route-panel__info" data-testid="route-info">
                    <div className="route-panel__figures">
                      <span className="route-panel__figure mono" dir="ltr">
                        <RouteIcon size={13} aria-hidden />
                        <span data-testid="route-distance">{formatDistance(figures.total)}</span>
                      </span>
                      <span className="route-panel__figure mono" dir="ltr">
                        <Timer size={13} aria-hidden />
                        <span data-testid="route-time">{formatEta(figures.seconds)}</span>
                      </span>
                    </div>
                    {s.loopCount > 1 && (
                      <div className="route-panel__loop-info" data-testid="route-loop-info">
                        {t('route.loopInfo', { count: s.loopCount, dist: formatDistance(figures.oneWay) })}
                      </div>
                    )}
                    {active && (
                      <div className="route-panel__progress" data-testid="route-progress">
                        <div className="route-panel__progress-head">
                          <span className={`route-panel__status route-panel__status--${s.status}`} data-testid="route-status">
                            {t(s.status === 'running' ? 'route.moving' : 'route.paused')}
                          </span>
                          <span data-testid="route-loop-progress">{t('route.loopProgress', { current: s.lap, total: s.loopCount })}</span>
                          <span className="mono" dir="ltr" data-testid="route-percent">
                            {(s.progress * 100).toFixed(1)}%
                          </span>
                        </div>
                        <div className="route-panel__bar" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(s.progress * 100)}>
                          <div className="route-panel__bar-fill" style={{ width: `${s.progress * 100}%` }} />
                        </div>
                        <span className="route-panel__remaining" data-testid="route-remaining">
                          {t('route.remaining', { time: formatEta(figures.remaining) })}
                        </span>
                      </div>
                    )}
                    {s.status === 'completed' && (
                      <div className="route-panel__arrived" data-testid="route-arrived">
                        {t('route.arrived')}
                      </div>
                    )}
                  </div>
                )}

                {s.imported?.times && (
                  <SwitchRow label={t('gpx.recordedTiming')} tip={t('gpx.recordedTimingTip')}>
                    <Switch
                      checked={s.replayTimed}
                      onChange={a.setReplayTimed}
                      size="small"
                      disabled={active}
                      label={t('gpx.recordedTiming')}
                      testId="route-recorded-timing"
                    />
                  </SwitchRow>
                )}
                <SwitchRow label={t('route.realisticMode')} tip={t('route.realisticTip')}>
                  <Switch
                    checked={s.realistic && !timed}
                    onChange={a.setRealistic}
                    size="small"
                    disabled={active || timed}
                    label={t('route.realisticMode')}
                    testId="route-realistic"
                  />
                </SwitchRow>
                <SwitchRow label={t('route.routePlanning')} tip={t(canPlan ? 'route.routePlanningTip' : 'route.routePlanningNoToken')} testId="route-planning-tip">
                  <Switch
                    checked={planningInEffect && !s.imported}
                    onChange={a.setPlanning}
                    size="small"
                    disabled={active || !canPlan || !!s.imported}
                    label={t('route.routePlanning')}
                    testId="route-planning"
                  />
                </SwitchRow>
              </div>
            )}
          </div>

          {s.deviceLost && (
            <div className="route-panel__notice" role="status" data-testid="route-device-lost">
              <TriangleAlert size={14} aria-hidden />
              <span>{t('route.deviceLost')}</span>
            </div>
          )}

          <div className="route-panel__buttons">
            <button type="button" className="panel-btn--primary route-panel__primary" data-testid="route-primary" disabled={!primary.enabled} onClick={onPrimary}>
              {s.status === 'running' && <Pause size={15} aria-hidden />}
              {s.status === 'paused' && <Play size={15} aria-hidden />}
              {t(primary.label)}
            </button>
            <button type="button" className="panel-btn--secondary route-panel__secondary" data-testid="route-secondary" disabled={s.status === 'idle'} onClick={() => void a.requestStop()}>
              {t(active ? 'route.stopBtn' : 'route.clearBtn')}
            </button>
          </div>
        </div>
      )}
    </section>
  );
}
