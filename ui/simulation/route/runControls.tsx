// Run controls shared by the route and multi-route panels, in the route panel's look (its
// classes): title buttons, the loop row, the speed row, switch rows, the
// progress block and the buttons. Test ids start with `prefix`.
import { useState, type ComponentType, type ReactNode } from 'react';
import { Bike, Bookmark, BookmarkCheck, Car, ChevronDown, ChevronUp, Footprints, Motorbike, Pause, Play, TriangleAlert } from '../../assets/icons';
import { useTranslate } from '../../shell/i18n';
import { Tooltip } from '../../shell/controls/Tooltip';
import type { LoopMode } from './frameStep';
import { WALKING_SPEED_LIMIT } from './routePanel';
import { LOOP_COUNT_MAX, ROUTE_SPEED_MAX, ROUTE_SPEED_MIN } from './routePrefs';

type IconComponent = ComponentType<{ size?: number }>;

/** Labels only: they set no speed. */
export const SPEED_ICONS: readonly IconComponent[] = [Footprints, Bike, Motorbike, Car];

/** A run panel's notifications to the map view, as window events: "route-move", "center-on-marker", "camera-follow-stop". */
export const notifyWindow = (name: string, detail?: { lat: number; lng: number }) =>
  window.dispatchEvent(detail ? new CustomEvent(name, { detail: { lat: detail.lat, lng: detail.lng } }) : new CustomEvent(name));

export function IconButton(props: { label: string; testId: string; disabled?: boolean; on?: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <Tooltip label={props.label}>
      <button
        type="button"
        className={`route-panel__icon-btn${props.on ? ' route-panel__icon-btn--on' : ''}`}
        aria-label={props.label}
        data-testid={props.testId}
        disabled={props.disabled}
        onClick={props.onClick}
      >
        {props.children}
      </button>
    </Tooltip>
  );
}

export function SwitchRow({ label, tip, testId, children }: { label: string; tip: string; testId?: string; children: ReactNode }) {
  return (
    <div className="route-panel__row route-panel__switch-row">
      <span className="route-panel__label tip-anchor" data-testid={testId}>
        {label}
        <span className="tip route-panel__tip" role="tooltip">
          {tip}
        </span>
      </span>
      {children}
    </div>
  );
}

/** Typed text is taken once it is a number (or when the field is left), clamped to 1..99. */
export function LoopCountField({ value, disabled, testId, onCommit }: { value: number; disabled: boolean; testId: string; onCommit: (text: string) => void }) {
  const [draft, setDraft] = useState<string | null>(null);
  const commit = (text: string) => {
    onCommit(text);
    setDraft(null);
  };
  return (
    <input
      type="number"
      className="route-panel__count mono"
      min={1}
      max={LOOP_COUNT_MAX}
      step={1}
      value={draft ?? String(value)}
      disabled={disabled}
      data-testid={testId}
      onChange={(e) => {
        const text = e.target.value;
        if (text !== '' && Number.isFinite(Number(text))) commit(text);
        else setDraft(text);
      }}
      onBlur={(e) => commit(e.target.value)}
      onKeyDown={(e) => e.key === 'Enter' && commit((e.target as HTMLInputElement).value)}
    />
  );
}

/** Loop count and mode; the mode means nothing for a single pass. */
export function LoopRow(props: {
  prefix: string;
  count: number;
  mode: LoopMode;
  disabled: boolean;
  labels: Record<LoopMode, string>;
  onCount: (text: string) => void;
  onMode: (mode: LoopMode) => void;
}) {
  return (
    <div className="route-panel__row">
      <LoopCountField value={props.count} disabled={props.disabled} testId={`${props.prefix}-loop-count`} onCommit={props.onCount} />
      <div className="route-panel__segmented" role="radiogroup">
        {(['roundTrip', 'circular'] as const).map((mode) => (
          <button
            key={mode}
            type="button"
            role="radio"
            aria-checked={props.mode === mode}
            className={`route-panel__segment${props.mode === mode ? ' route-panel__segment--on' : ''}`}
            disabled={props.disabled || props.count <= 1}
            data-testid={`${props.prefix}-mode-${mode}`}
            onClick={() => props.onMode(mode)}
          >
            {props.labels[mode]}
          </button>
        ))}
      </div>
    </div>
  );
}

/** The four speed icons (tooltips `iconLabels`), the slider and the speed text with the walking warning. */
export function SpeedRow(props: {
  prefix: string;
  speed: number;
  disabled: boolean;
  iconLabels: readonly string[];
  text: string;
  warning: string;
  onSpeed: (v: number) => void;
}) {
  return (
    <div className="route-panel__speed">
      <div className="route-panel__speed-icons" aria-hidden>
        {SPEED_ICONS.map((Icon, i) => (
          <Tooltip key={i} label={props.iconLabels[i]}>
            <Icon size={15} />
          </Tooltip>
        ))}
      </div>
      <input
        type="range"
        className="route-panel__slider"
        min={ROUTE_SPEED_MIN}
        max={ROUTE_SPEED_MAX}
        step={0.1}
        value={props.speed}
        disabled={props.disabled}
        aria-label={props.text}
        data-testid={`${props.prefix}-speed`}
        onChange={(e) => props.onSpeed(Number(e.target.value))}
      />
      <div className="route-panel__speed-text">
        <span data-testid={`${props.prefix}-speed-text`}>{props.text}</span>
        {props.speed > WALKING_SPEED_LIMIT && (
          <Tooltip label={props.warning}>
            <span className="route-panel__warning" data-testid={`${props.prefix}-speed-warning`} aria-label={props.warning}>
              <TriangleAlert size={14} />
            </span>
          </Tooltip>
        )}
      </div>
    </div>
  );
}

/** While a run exists: its status word, lap, percentage, bar and remaining time. */
export function RunProgress(props: { prefix: string; status: 'running' | 'paused'; statusText: string; lapText: string; progress: number; remainingText: string }) {
  const { prefix, progress } = props;
  return (
    <div className="route-panel__progress" data-testid={`${prefix}-progress`}>
      <div className="route-panel__progress-head">
        <span className={`route-panel__status route-panel__status--${props.status}`} data-testid={`${prefix}-status`}>
          {props.statusText}
        </span>
        <span data-testid={`${prefix}-loop-progress`}>{props.lapText}</span>
        <span className="mono" dir="ltr" data-testid={`${prefix}-percent`}>
          {(progress * 100).toFixed(1)}%
        </span>
      </div>
      <div className="route-panel__bar" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(progress * 100)}>
        <div className="route-panel__bar-fill" style={{ width: `${progress * 100}%` }} />
      </div>
      <span className="route-panel__remaining" data-testid={`${prefix}-remaining`}>
        {props.remainingText}
      </span>
    </div>
  );
}

/** A point's bookmark toggle. */
export function PointBookmark({ on, testId, onClick }: { on: boolean; testId: string; onClick: () => void }) {
  const { t } = useTranslate();
  const label = t(on ? 'bookmark.saved' : 'bookmark.save');
  return (
    <button type="button" className={`route-panel__icon-btn${on ? ' route-panel__icon-btn--on' : ''}`} aria-label={label} aria-pressed={on} data-testid={testId} onClick={onClick}>
      {on ? <BookmarkCheck size={14} /> : <Bookmark size={14} />}
    </button>
  );
}

/** The run's settings, folded away by a round button on their top edge. */
export function SettingsSection(props: { prefix: string; className?: string; collapsed: boolean; label: string; onToggle: () => void; children: ReactNode }) {
  const { prefix, collapsed } = props;
  return (
    <div className={`route-panel__settings${props.className ? ` ${props.className}` : ''}${collapsed ? ' route-panel__settings--collapsed' : ''}`}>
      <button
        type="button"
        className="route-panel__settings-toggle"
        aria-label={props.label}
        aria-expanded={!collapsed}
        data-testid={`${prefix}-settings-toggle`}
        onClick={props.onToggle}
      >
        {collapsed ? <ChevronDown size={12} /> : <ChevronUp size={12} />}
      </button>
      {!collapsed && (
        <div className="route-panel__settings-body" data-testid={`${prefix}-settings`}>
          {props.children}
        </div>
      )}
    </div>
  );
}

/** The primary button (start, pause, resume) and the secondary one (stop or clear), which does nothing to an idle panel. */
export function RunButtons(props: {
  prefix: string;
  status: string;
  primary: string;
  primaryEnabled: boolean;
  secondary: string;
  onPrimary: () => void;
  onSecondary: () => void;
}) {
  return (
    <div className="route-panel__buttons">
      <button type="button" className="route-panel__primary" data-testid={`${props.prefix}-primary`} disabled={!props.primaryEnabled} onClick={props.onPrimary}>
        {props.status === 'running' && <Pause size={15} aria-hidden />}
        {props.status === 'paused' && <Play size={15} aria-hidden />}
        {props.primary}
      </button>
      <button type="button" className="route-panel__secondary" data-testid={`${props.prefix}-secondary`} disabled={props.status === 'idle'} onClick={props.onSecondary}>
        {props.secondary}
      </button>
    </div>
  );
}
