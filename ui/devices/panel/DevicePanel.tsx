import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { animate } from 'motion/mini';
import { spring } from 'motion';
import { MapPin, MonitorSmartphone, Plug, Plus, Unplug, X } from '../../assets/icons';
import { useTranslate } from '../../shell/i18n';
import { USB } from '../connectionType';
import type { ConnectedDevice } from '../deviceStore';
import { connectionTypesOf, versionText } from '../display';
import { deviceStore, useDevices } from '../store';
import { ConnectionIcons, DeviceTile } from '../wizard/parts';
import '../../assets/styles/controls.css';
import '../../assets/styles/devicePanel.css';

const SIZE_SPRING = { type: spring, damping: 26, stiffness: 300 } as const;
/** In this panel only a cable shows the USB icon; "ADB" gets the wireless one. */
const usbOnly = (type: string) => type === USB;

/**
 * The panel over the map that shows the connected devices and opens the wizard.
 * Collapses on a press outside it, except the first press after the device store
 * changed while the wizard was open (a press in the wizard lies outside the panel).
 */
export function DevicePanel() {
  const { t } = useTranslate();
  const connected = useDevices((s) => s.connectedDevices);
  const openWizard = useDevices((s) => s.openWizard);
  const [expanded, setExpanded] = useState(false);
  const panel = useRef<HTMLDivElement>(null);
  const skipNextOutside = useRef(false);

  useEffect(
    () =>
      deviceStore.subscribe((s) => {
        if (s.wizardOpen) skipNextOutside.current = true;
      }),
    [],
  );

  useEffect(() => {
    if (!expanded) return;
    const onPress = (e: MouseEvent) => {
      if (panel.current?.contains(e.target as Node)) return;
      if (skipNextOutside.current) {
        skipNextOutside.current = false;
        return;
      }
      setExpanded(false);
    };
    document.addEventListener('mousedown', onPress, true);
    return () => document.removeEventListener('mousedown', onPress, true);
  }, [expanded]);

  useSpringSize(panel, expanded);

  const count = connected.length;
  return (
    <div
      ref={panel}
      className={`floating-panel device-panel${expanded ? ' device-panel--expanded' : ''}`}
      data-testid="device-panel"
      data-expanded={expanded}
      onClick={expanded ? undefined : () => setExpanded(true)}
    >
      {expanded ? (
        <>
          <div className="device-panel__header">
            <MonitorSmartphone size={14} className={count ? 'device-panel__icon--on' : 'device-panel__icon'} />
            <span className="device-panel__title">{t('device.manage')}</span>
            <span className="device-panel__header-actions">
              <button type="button" className="device-panel__connect" data-testid="device-panel-connect" onClick={openWizard}>
                <Plus size={13} />
                {t('device.connect')}
              </button>
              <button
                type="button"
                className="icon-btn device-panel__close"
                aria-label="×"
                data-testid="device-panel-collapse"
                onClick={() => setExpanded(false)}
              >
                <X size={14} />
              </button>
            </span>
          </div>
          <div className="device-panel__body" data-testid="device-panel-body">
            {count === 0 ? (
              <button type="button" className="device-panel__empty" data-testid="device-panel-empty" onClick={openWizard}>
                <Plug size={28} className="device-panel__empty-icon" />
                <span className="device-panel__empty-title">{t('device.empty')}</span>
                <span className="device-panel__empty-hint">{t('device.emptyHint')}</span>
              </button>
            ) : (
              connected.map((d) => <DeviceRow key={d.udid} device={d} />)
            )}
          </div>
        </>
      ) : (
        <div className="device-panel__summary" data-testid="device-panel-summary">
          <MonitorSmartphone size={14} className={count ? 'device-panel__icon--on' : 'device-panel__icon'} />
          {count ? (
            <>
              <span className="device-panel__pulse" aria-hidden />
              <span className="device-panel__count" data-testid="device-panel-count">
                {count}
              </span>
            </>
          ) : (
            <span className="device-panel__label">{t('device.manage')}</span>
          )}
        </div>
      )}
    </div>
  );
}

function DeviceRow({ device }: { device: ConnectedDevice }) {
  const { t } = useTranslate();
  const disconnect = useDevices((s) => s.disconnectDevice);
  return (
    <div className="device-row" data-testid={`panel-device-${device.udid}`}>
      <DeviceTile device={device} connected size={32} iosBadge />
      <span className="device-row__text">
        <span className="device-row__line">
          <span className="device-row__name">{device.name || device.productType || t('device.unknown')}</span>
          <ConnectionIcons types={connectionTypesOf(device)} wiredTypes={usbOnly} />
        </span>
        <span className="device-row__line device-row__status">
          {device.productVersion && <span className="device-row__version">{versionText(device)}</span>}
          {/* Mocking takes the place of "Connected" (it implies it): both would not fit one line in every language. */}
          {device.isMocking ? (
            <span className="device-row__mocking" data-testid="panel-device-mocking">
              <MapPin size={10} />
              {t('device.mocking')}
            </span>
          ) : (
            <>
              <span className="device-row__dot" aria-hidden />
              <span className="device-row__connected">{t('device.connected')}</span>
            </>
          )}
        </span>
      </span>
      <UnplugButton udid={device.udid} label={t('device.disconnect')} onClick={() => disconnect(device.udid)} />
    </div>
  );
}

/**
 * The round unplug button with its tooltip to the right. The tooltip is drawn
 * at the top level: the panel clips its content (it has to, while its size springs).
 */
function UnplugButton({ udid, label, onClick }: { udid: string; label: string; onClick: () => void }) {
  const [at, setAt] = useState<{ x: number; y: number; rtl: boolean } | null>(null);
  return (
    <>
      <button
        type="button"
        className="device-row__unplug"
        aria-label={label}
        data-testid={`panel-disconnect-${udid}`}
        onMouseEnter={(e) => {
          const r = e.currentTarget.getBoundingClientRect();
          const rtl = document.documentElement.dir === 'rtl';
          setAt({ x: rtl ? r.left - 8 : r.right + 8, y: r.top + r.height / 2, rtl });
        }}
        onMouseLeave={() => setAt(null)}
        onClick={onClick}
      >
        <Unplug size={12} />
      </button>
      {at &&
        createPortal(
          <span className={`device-row__tip${at.rtl ? ' device-row__tip--rtl' : ''}`} role="tooltip" style={{ left: at.x, top: at.y }}>
            {label}
          </span>,
          document.body,
        )}
    </>
  );
}

/** Springs the panel between its collapsed size (its content's) and the expanded one (from the style sheet). */
function useSpringSize(ref: RefObject<HTMLDivElement | null>, expanded: boolean) {
  const prev = useRef<{ expanded: boolean; width: number; height: number } | null>(null);
  const running = useRef<{ stop(): void } | null>(null);
  // Afterwards the sizes belong to the style sheet again, so the collapsed panel follows its content.
  const release = (el: HTMLElement) => {
    el.style.width = '';
    el.style.height = '';
  };

  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const from = prev.current;
    if (from && from.expanded !== expanded && typeof el.animate === 'function') {
      running.current?.stop();
      release(el);
      const to = { width: el.offsetWidth, height: el.offsetHeight };
      const controls = animate(
        el,
        { width: [`${from.width}px`, `${to.width}px`], height: [`${from.height}px`, `${to.height}px`] },
        SIZE_SPRING,
      );
      running.current = controls;
      void controls.finished.then(() => {
        if (running.current === controls) {
          running.current = null;
          release(el);
        }
      });
    }
    prev.current = { expanded, width: el.offsetWidth, height: el.offsetHeight };
  });

  useEffect(() => () => running.current?.stop(), []);
}
