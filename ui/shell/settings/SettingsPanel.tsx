import { useEffect, useRef, useState, type MouseEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import {
  ChevronLeft,
  ChevronRight,
  Crosshair,
  ExternalLink,
  Gamepad2,
  Info,
  MapPin,
  Monitor,
  Moon,
  Navigation,
  RefreshCw,
  RotateCcw,
  Route,
  Sun,
  X,
  Zap,
} from '../../assets/icons';
import { formatCoords } from '../../simulation/format';
import type { LatLng } from '../../simulation/types';
import { Select } from '../controls/Select';
import { Slider } from '../controls/Slider';
import { Switch } from '../controls/Switch';
import { Tooltip } from '../controls/Tooltip';
import { modalCounter, useModalHold } from '../dialogs/modalCounter';
import { isRtl, LANGUAGES, useTranslate, type TranslationKey } from '../i18n';
import { APP_NAME } from '../links';
import { openExternalLink } from '../openExternalLink';
import { ABOUT_LINKS, MapDataCredits, versionLabel } from '../titlebar/AboutDialog';
import { UpdateDialog } from '../update/UpdateDialog';
import type { LoopMode, SettingsStore, ThemeValue } from './settingsStore';
import { MAX_DEFAULT_ZOOM, MIN_DEFAULT_ZOOM } from './startView';
import { settingsStore as appSettingsStore } from './store';
import { useStore } from 'zustand';
import '../../assets/styles/settings.css';

export type SettingsTab = 'general' | 'simulation' | 'about';
type SimTab = 'teleport' | 'route' | 'multiRoute' | 'joystick';

// Remembered while the program runs, not across starts.
let rememberedTab: SettingsTab = 'general';

/** Test hook: a fresh run starts at "General". */
export function forgetSettingsTab(): void {
  rememberedTab = 'general';
}

/** 0, letters or nothing → 1; above 99 → 99. */
export function parseLoopCount(text: string): number {
  const n = Math.trunc(Number(text.trim() === '' ? NaN : text));
  if (!Number.isFinite(n) || n < 1) return 1;
  return Math.min(99, n);
}

export interface SettingsPanelProps {
  store?: SettingsStore;
  /** The position the pin button takes: the simulated position, else the map centre. */
  currentPosition: () => LatLng;
}

const TABS: ReadonlyArray<{ id: SettingsTab; key: TranslationKey; icon: ReactNode }> = [
  { id: 'general', key: 'settings.general', icon: <Crosshair size={16} /> },
  { id: 'simulation', key: 'settings.simulation', icon: <Route size={16} /> },
  { id: 'about', key: 'settings.about', icon: <Info size={16} /> },
];

const SIM_TABS: ReadonlyArray<{ id: SimTab; key: TranslationKey; icon: ReactNode }> = [
  { id: 'teleport', key: 'settings.sim.teleport', icon: <Zap size={15} /> },
  { id: 'route', key: 'settings.sim.route', icon: <Route size={15} /> },
  { id: 'multiRoute', key: 'settings.sim.multiRoute', icon: <Navigation size={15} /> },
  { id: 'joystick', key: 'settings.sim.joystick', icon: <Gamepad2 size={15} /> },
];

/**
 * The tabbed preferences modal. It covers the whole window, title bar
 * included; it is not counted as a modal, so it blocks the keys of the map and
 * the joystick itself while open.
 */
export function SettingsPanel({ store = appSettingsStore, currentPosition }: SettingsPanelProps) {
  const isOpen = useStore(store, (s) => s.isOpen);
  const close = store.getState().closeSettings;

  // Ctrl+, opens (unless a modal dialog holds the window); Escape closes.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === ',' && (e.ctrlKey || e.metaKey) && !e.altKey) {
        if (modalCounter.getState().count > 0) return;
        e.preventDefault();
        store.getState().openSettings();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [store]);

  if (!isOpen) return null;
  return createPortal(<OpenPanel store={store} onClose={close} currentPosition={currentPosition} />, document.body);
}

function OpenPanel({ store, onClose, currentPosition }: { store: SettingsStore; onClose: () => void; currentPosition: () => LatLng }) {
  const { t, language } = useTranslate();
  const [tab, setTab] = useState<SettingsTab>(rememberedTab);
  const rootRef = useRef<HTMLDivElement>(null);
  const rtl = isRtl(language);

  const choose = (next: SettingsTab) => {
    rememberedTab = next;
    setTab(next);
  };

  // Keys must not reach the map or the joystick under the panel.
  useEffect(() => {
    const root = rootRef.current;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape' && modalCounter.getState().count === 0) {
        e.preventDefault();
        onClose();
      }
      e.stopPropagation();
    };
    const guard = (e: KeyboardEvent) => {
      if (root?.contains(e.target as Node)) return;
      onKey(e);
      e.stopImmediatePropagation();
    };
    root?.addEventListener('keydown', onKey);
    root?.addEventListener('keyup', stop);
    window.addEventListener('keydown', guard, true);
    window.addEventListener('keyup', guard, true);
    root?.querySelector<HTMLElement>('.settings-box')?.focus();
    return () => {
      root?.removeEventListener('keydown', onKey);
      root?.removeEventListener('keyup', stop);
      window.removeEventListener('keydown', guard, true);
      window.removeEventListener('keyup', guard, true);
    };
  }, [onClose]);

  const title = TABS.find((x) => x.id === tab)!.key;
  return (
    <div className="dialog-layer settings-layer" ref={rootRef} data-testid="settings-backdrop" onClick={onClose} dir={rtl ? 'rtl' : 'ltr'}>
      <div
        className="settings-box"
        role="dialog"
        aria-modal="true"
        aria-label={t(title)}
        tabIndex={-1}
        data-testid="settings-panel"
        onClick={(e) => e.stopPropagation()}
      >
        <nav className="settings-tabs" role="tablist">
          {TABS.map((x) => (
            <button
              key={x.id}
              type="button"
              role="tab"
              aria-selected={tab === x.id}
              className={`settings-tab${tab === x.id ? ' settings-tab--active' : ''}`}
              data-testid={`settings-tab-${x.id}`}
              onClick={() => choose(x.id)}
            >
              {x.icon}
              <span>{t(x.key)}</span>
            </button>
          ))}
        </nav>
        <section className="settings-content">
          <header className="settings-header">
            <h2 className="settings-title">{t(title)}</h2>
            <button type="button" className="icon-btn" aria-label="Close" data-testid="settings-close" onClick={onClose}>
              <X size={16} />
            </button>
          </header>
          {tab === 'general' && <GeneralTab store={store} rtl={rtl} currentPosition={currentPosition} />}
          {tab === 'simulation' && <SimulationTab store={store} rtl={rtl} />}
          {tab === 'about' && <AboutTab rtl={rtl} />}
        </section>
      </div>
    </div>
  );
}

const stop = (e: Event) => e.stopPropagation();

function Row({ label, desc, children, testId }: { label: string; desc?: string; children?: ReactNode; testId?: string }) {
  return (
    <div className="settings-row" data-testid={testId}>
      <div className="settings-row__text">
        <div className="settings-row__label">{label}</div>
        {desc && <div className="settings-row__desc">{desc}</div>}
      </div>
      <div className="settings-row__control">{children}</div>
    </div>
  );
}

function Section({ title, children, first }: { title: string; children: ReactNode; first?: boolean }) {
  return (
    <>
      {!first && <hr className="settings-divider" />}
      <div className="settings-section">
        <div className="settings-section__title">{title}</div>
        {children}
      </div>
    </>
  );
}

function SliderRow(props: {
  label: string;
  desc?: string;
  value: number;
  min: number;
  max: number;
  step: number;
  shown: string;
  rtl: boolean;
  testId: string;
  onChange: (v: number) => void;
}) {
  return (
    <Row label={props.label} desc={props.desc} testId={`${props.testId}-row`}>
      <div className="settings-slider">
        <Slider
          value={props.value}
          min={props.min}
          max={props.max}
          step={props.step}
          rtl={props.rtl}
          label={props.label}
          testId={props.testId}
          onChange={props.onChange}
        />
        <span className="settings-slider__value" dir="ltr" data-testid={`${props.testId}-value`}>
          {props.shown}
        </span>
      </div>
    </Row>
  );
}

const THEMES: ReadonlyArray<{ value: ThemeValue; key: TranslationKey; icon: ReactNode }> = [
  { value: 'light', key: 'settings.theme.light', icon: <Sun size={18} /> },
  { value: 'dark', key: 'settings.theme.dark', icon: <Moon size={18} /> },
  { value: 'system', key: 'settings.theme.system', icon: <Monitor size={18} /> },
];

function GeneralTab({ store, rtl, currentPosition }: { store: SettingsStore; rtl: boolean; currentPosition: () => LatLng }) {
  const { t } = useTranslate();
  const s = useStore(store);
  const [confirming, setConfirming] = useState(false);
  return (
    <div className="settings-scroll" data-testid="settings-general">
      <Section title={t('settings.theme')} first>
        <div className="settings-themes">
          {THEMES.map((th) => (
            <button
              key={th.value}
              type="button"
              className={`settings-theme${s.theme === th.value ? ' settings-theme--current' : ''}`}
              aria-pressed={s.theme === th.value}
              data-testid={`settings-theme-${th.value}`}
              onClick={() => s.setTheme(th.value)}
            >
              {th.icon}
              <span>{t(th.key)}</span>
            </button>
          ))}
        </div>
      </Section>
      <Section title={t('settings.language')}>
        <Row label={t('settings.languageLabel')}>
          <Select
            value={s.language}
            options={LANGUAGES.map((l) => ({ value: l.code, label: l.name }))}
            onChange={(code) => s.setLanguage(code)}
            label={t('settings.languageLabel')}
            testId="settings-language"
          />
        </Row>
      </Section>
      <Section title={t('settings.startup')}>
        <Row label={t('settings.defaultLocation')} desc={t('settings.defaultLocationDesc')}>
          <span className="settings-coords" dir="ltr" data-testid="settings-default-location">
            {formatCoords(s.defaultCenter)}
          </span>
          <Tooltip label={t('common.selectLocation')} offset={4}>
            <button
              type="button"
              className="icon-btn settings-pin"
              aria-label={t('common.selectLocation')}
              data-testid="settings-pick-location"
              onClick={() => {
                window.dispatchEvent(new CustomEvent('settings-pick-location'));
                s.setDefaultCenter(currentPosition());
              }}
            >
              <MapPin size={14} />
            </button>
          </Tooltip>
        </Row>
        <SliderRow
          label={t('settings.defaultZoom')}
          value={s.defaultZoom}
          min={MIN_DEFAULT_ZOOM}
          max={MAX_DEFAULT_ZOOM}
          step={1}
          shown={String(s.defaultZoom)}
          rtl={rtl}
          testId="settings-default-zoom"
          onChange={(v) => s.setDefaultZoom(v)}
        />
        <Row label={t('settings.restorePosition')} desc={t('settings.restorePositionDesc')}>
          <Switch
            checked={s.restoreLastPosition}
            onChange={(v) => s.setRestoreLastPosition(v)}
            label={t('settings.restorePosition')}
            testId="settings-restore-position"
          />
        </Row>
      </Section>
      <Section title={t('settings.cooldown')}>
        <Row label={t('settings.cooldownEnabled')} desc={t('settings.cooldownEnabledDesc')}>
          <Switch
            checked={s.cooldown.enabled}
            onChange={(enabled) => s.updateCooldown({ enabled })}
            label={t('settings.cooldownEnabled')}
            testId="settings-cooldown-enabled"
          />
        </Row>
      </Section>
      <hr className="settings-divider" />
      <Row label={t('settings.resetAll')} desc={t('settings.resetAllDesc')}>
        {confirming ? (
          <div className="settings-reset-confirm">
            <button
              type="button"
              className="settings-btn settings-btn--danger"
              data-testid="settings-reset-confirm"
              onClick={() => {
                setConfirming(false);
                s.resetAll();
              }}
            >
              {t('settings.resetConfirm')}
            </button>
            <button type="button" className="settings-btn" data-testid="settings-reset-cancel" onClick={() => setConfirming(false)}>
              {t('settings.resetCancel')}
            </button>
          </div>
        ) : (
          <button type="button" className="settings-btn" data-testid="settings-reset" onClick={() => setConfirming(true)}>
            <RotateCcw size={13} />
            <span>{t('settings.resetBtn')}</span>
          </button>
        )}
      </Row>
    </div>
  );
}

function LoopCountField({ value, onChange, testId }: { value: number; onChange: (n: number) => void; testId: string }) {
  const [text, setText] = useState(String(value));
  // Show the stored value again whenever it changes from outside (reset).
  useEffect(() => setText((old) => (parseLoopCount(old) === value && old !== '' ? old : String(value))), [value]);
  return (
    <input
      // Text, not number: the browser would swallow letters, and the rule for them must hold.
      type="text"
      inputMode="numeric"
      className="settings-number"
      value={text}
      data-testid={testId}
      onChange={(e) => {
        setText(e.currentTarget.value);
        onChange(parseLoopCount(e.currentTarget.value));
      }}
      onBlur={() => setText(String(value))}
    />
  );
}

function LoopSection({
  count,
  mode,
  onChange,
  prefix,
}: {
  count: number;
  mode: LoopMode;
  onChange: (patch: { loopCount?: number; loopMode?: LoopMode }) => void;
  prefix: string;
}) {
  const { t } = useTranslate();
  return (
    <Section title={t('settings.sim.loop')}>
      <Row label={t('settings.sim.loopCount')}>
        <LoopCountField value={count} onChange={(loopCount) => onChange({ loopCount })} testId={`${prefix}-loop-count`} />
      </Row>
      <Row label={t('settings.sim.loopMode')}>
        <Select
          value={mode}
          options={[
            { value: 'roundTrip', label: t('settings.sim.roundTrip') },
            { value: 'circular', label: t('settings.sim.circular') },
          ]}
          onChange={(loopMode) => onChange({ loopMode })}
          label={t('settings.sim.loopMode')}
          testId={`${prefix}-loop-mode`}
        />
      </Row>
    </Section>
  );
}

function SpeedRow({ value, onChange, rtl, testId }: { value: number; onChange: (v: number) => void; rtl: boolean; testId: string }) {
  const { t } = useTranslate();
  return (
    <SliderRow
      label={t('settings.sim.speed')}
      value={value}
      min={0.5}
      max={40}
      step={0.1}
      shown={`${value.toFixed(1)} m/s`}
      rtl={rtl}
      testId={testId}
      // The range input's steps can come back as 2.3000000000000003.
      onChange={(v) => onChange(Math.round(v * 10) / 10)}
    />
  );
}

function SimulationTab({ store, rtl }: { store: SettingsStore; rtl: boolean }) {
  const { t } = useTranslate();
  const s = useStore(store);
  // Starts at "Teleport" each time the tab is shown: this state lives only as long as the tab.
  const [sub, setSub] = useState<SimTab>('teleport');
  return (
    <div className="settings-sim">
      <nav className="settings-subtabs" role="tablist">
        {SIM_TABS.map((x) => (
          <button
            key={x.id}
            type="button"
            role="tab"
            aria-selected={sub === x.id}
            className={`settings-subtab${sub === x.id ? ' settings-subtab--active' : ''}`}
            data-testid={`settings-sim-${x.id}`}
            onClick={() => setSub(x.id)}
          >
            {x.icon}
            <span>{t(x.key)}</span>
          </button>
        ))}
      </nav>
      <div className="settings-scroll" data-testid={`settings-sim-content-${sub}`}>
        {sub === 'teleport' && (
          <Row label={t('settings.sim.cooldownHint')} desc={t('settings.sim.cooldownHintDesc')}>
            <Switch
              checked={s.cooldown.gameWarning}
              onChange={(gameWarning) => s.updateCooldown({ gameWarning })}
              label={t('settings.sim.cooldownHint')}
              testId="settings-cooldown-hint"
            />
          </Row>
        )}
        {sub === 'route' && (
          <>
            <SpeedRow value={s.route.speed} rtl={rtl} testId="settings-route-speed" onChange={(speed) => s.updateRoute({ speed })} />
            <Section title={t('settings.sim.routeSettings')}>
              <Row label={t('settings.sim.directionsProfile')} desc={t('settings.sim.directionsProfileDesc')}>
                <Select
                  value={s.route.directionsProfile}
                  options={[
                    { value: 'driving', label: t('settings.sim.driving') },
                    { value: 'walking', label: t('settings.sim.walking') },
                    { value: 'cycling', label: t('settings.sim.cycling') },
                  ]}
                  onChange={(directionsProfile) => s.updateRoute({ directionsProfile })}
                  label={t('settings.sim.directionsProfile')}
                  testId="settings-route-profile"
                />
              </Row>
              <Row label={t('settings.sim.routePlanning')} desc={t('settings.sim.routePlanningDesc')}>
                <Switch
                  checked={s.route.routePlanning}
                  onChange={(routePlanning) => s.updateRoute({ routePlanning })}
                  label={t('settings.sim.routePlanning')}
                  testId="settings-route-planning"
                />
              </Row>
              <Row label={t('settings.sim.realisticMode')} desc={t('settings.sim.realisticModeDesc')}>
                <Switch
                  checked={s.route.realisticMode}
                  onChange={(realisticMode) => s.updateRoute({ realisticMode })}
                  label={t('settings.sim.realisticMode')}
                  testId="settings-route-realistic"
                />
              </Row>
            </Section>
            <LoopSection count={s.route.loopCount} mode={s.route.loopMode} onChange={s.updateRoute} prefix="settings-route" />
          </>
        )}
        {sub === 'multiRoute' && (
          <>
            <SpeedRow
              value={s.multiRoute.speed}
              rtl={rtl}
              testId="settings-multi-route-speed"
              onChange={(speed) => s.updateMultiRoute({ speed })}
            />
            <Section title={t('settings.sim.realisticMode')}>
              <Row label={t('settings.sim.realisticMode')} desc={t('settings.sim.realisticModeDesc')}>
                <Switch
                  checked={s.multiRoute.realisticMode}
                  onChange={(realisticMode) => s.updateMultiRoute({ realisticMode })}
                  label={t('settings.sim.realisticMode')}
                  testId="settings-multi-route-realistic"
                />
              </Row>
            </Section>
            <LoopSection
              count={s.multiRoute.loopCount}
              mode={s.multiRoute.loopMode}
              onChange={s.updateMultiRoute}
              prefix="settings-multi-route"
            />
          </>
        )}
        {sub === 'joystick' && (
          <>
            <SpeedRow
              value={s.joystick.speed}
              rtl={rtl}
              testId="settings-joystick-speed"
              onChange={(speed) => s.updateJoystick({ speed })}
            />
            <Section title={t('settings.sim.control')}>
              <SliderRow
                label={t('settings.sim.rotationSensitivity')}
                desc={t('settings.sim.rotationSensitivityDesc')}
                value={s.joystick.rotationSensitivity}
                min={0.5}
                max={5}
                step={0.5}
                shown={`${s.joystick.rotationSensitivity}°`}
                rtl={rtl}
                testId="settings-joystick-rotation"
                onChange={(rotationSensitivity) => s.updateJoystick({ rotationSensitivity })}
              />
              <SliderRow
                label={t('settings.sim.joystickSize')}
                value={s.joystick.size}
                min={80}
                max={180}
                step={10}
                shown={`${s.joystick.size}px`}
                rtl={rtl}
                testId="settings-joystick-size"
                onChange={(size) => s.updateJoystick({ size })}
              />
            </Section>
            <Section title={t('settings.sim.keyboardBindings')}>
              <dl className="settings-keys" data-testid="settings-keys">
                {(
                  [
                    ['W / ↑', 'settings.sim.forward'],
                    ['S / ↓', 'settings.sim.backward'],
                    ['A / ←', 'settings.sim.turnLeft'],
                    ['D / →', 'settings.sim.turnRight'],
                  ] as const
                ).map(([keys, label]) => (
                  <div key={label} className="settings-keys__row">
                    <dt dir="ltr">
                      <kbd>{keys}</kbd>
                    </dt>
                    <dd>{t(label)}</dd>
                  </div>
                ))}
              </dl>
            </Section>
          </>
        )}
      </div>
    </div>
  );
}

function AboutTab({ rtl }: { rtl: boolean }) {
  const { t } = useTranslate();
  const [updateOpen, setUpdateOpen] = useState(false);
  useModalHold(updateOpen);
  const follow = (href: string) => (e: MouseEvent) => {
    e.preventDefault();
    void openExternalLink(href);
  };
  const Arrow = rtl ? ChevronLeft : ChevronRight;
  return (
    <div className="settings-scroll settings-about" data-testid="settings-about">
      <div className="settings-about__icon">
        <MapPin size={32} />
      </div>
      <div className="about__name">{APP_NAME}</div>
      <div className="about__version" data-testid="settings-about-version">
        {t('about.version', { version: versionLabel() })}
      </div>
      <p className="about__desc">{t('about.description')}</p>
      <button type="button" className="settings-link-row" data-testid="settings-check-update" onClick={() => setUpdateOpen(true)}>
        <RefreshCw size={14} />
        <span>{t('about.checkUpdate')}</span>
        <Arrow size={14} className="settings-link-row__end" aria-hidden />
      </button>
      {ABOUT_LINKS.map((l) => (
        <a key={l.id} href={l.href} className="settings-link-row" data-testid={`settings-link-${l.id}`} onClick={follow(l.href)}>
          <span>{t(l.key)}</span>
          <ExternalLink size={13} className="settings-link-row__end" aria-hidden />
        </a>
      ))}
      <hr className="about__divider" />
      <MapDataCredits />
      <hr className="about__divider" />
      <div className="about__copyright">{t('about.copyright', { name: APP_NAME })}</div>
      {updateOpen && <UpdateDialog onClose={() => setUpdateOpen(false)} />}
    </div>
  );
}
