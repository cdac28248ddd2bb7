import { useMemo, type CSSProperties, type ReactNode } from 'react';
import { useShallow } from 'zustand/react/shallow';
import { ChevronRight, RefreshCw, Smartphone, TriangleAlert, Unplug } from '../../assets/icons';
import { Tooltip } from '../../shell/controls/Tooltip';
import { useTranslate } from '../../shell/i18n';
import { isAndroidRecord } from '../deviceStore';
import { groupDevices, listName, messageText, splitByConnected, versionText, type DeviceGroup } from '../display';
import { useDevices } from '../store';
import { ConnectionIcons, DeviceTile, Spinner } from './parts';
import '../../assets/styles/controls.css';

export function SelectDeviceStep() {
  const { t } = useTranslate();
  const { devices, connectedDevices, isLoading, errorMessage } = useDevices(
    useShallow((s) => ({ devices: s.devices, connectedDevices: s.connectedDevices, isLoading: s.isLoading, errorMessage: s.errorMessage })),
  );
  const refresh = useDevices((s) => s.refreshDeviceList);
  const groups = useMemo(() => groupDevices(devices), [devices]);
  const { connected, available } = useMemo(() => splitByConnected(groups, connectedDevices), [groups, connectedDevices]);

  let content;
  if (!groups.length && isLoading) {
    content = (
      <div className="wz-empty" data-testid="wizard-scanning">
        <Spinner size={24} />
        <span className="wz-empty__text">{t('wizard.scanning')}</span>
      </div>
    );
  } else if (!groups.length) {
    content = (
      <div className="wz-empty" data-testid="wizard-no-device">
        <span className="wz-empty__icon">
          <Smartphone size={26} />
        </span>
        <span className="wz-empty__title">{t('wizard.noDevice')}</span>
        <span className="wz-empty__text">{t('wizard.noDeviceHint')}</span>
        <button type="button" className="wz-btn wz-btn--primary" data-testid="wizard-refresh-list" onClick={refresh}>
          <RefreshCw size={14} />
          {t('wizard.refreshList')}
        </button>
      </div>
    );
  } else {
    content = (
      <>
        {connected.length > 0 && (
          <Section tone="success" title={t('wizard.connectedDevices')} count={connected.length} testId="wizard-connected">
            {connected.map((g, i) => (
              <ConnectedRow key={g.udid} group={g} index={i} />
            ))}
          </Section>
        )}
        {available.length > 0 && (
          <Section tone="accent" title={t('wizard.availableDevices')} count={available.length} testId="wizard-available">
            {available.map((g, i) => (
              <AvailableRow key={g.udid} group={g} index={connected.length + i} />
            ))}
          </Section>
        )}
      </>
    );
  }

  return (
    <div className="wz-list" data-testid="wizard-device-list">
      <div className="wz-list__head">
        <span className="wz-list__title">{t('wizard.deviceList')}</span>
        {!isLoading && (
          // English in every language: its own direction keeps "4 devices" from reading "devices 4" in Arabic.
          <span className="wz-list__count" dir="auto" data-testid="wizard-device-count">
            {t('wizard.devicesCount', { count: groups.length })}
          </span>
        )}
        <button
          type="button"
          className="icon-btn wz-list__refresh"
          data-testid="wizard-refresh"
          aria-label={t('wizard.refreshList')}
          disabled={isLoading}
          onClick={refresh}
        >
          <RefreshCw size={14} className={isLoading ? 'wz-spin' : undefined} />
        </button>
      </div>
      {errorMessage && (
        <div className="wz-notice" role="alert" data-testid="wizard-list-notice">
          <TriangleAlert size={14} />
          {messageText(errorMessage, t)}
        </div>
      )}
      {content}
    </div>
  );
}

function Section({ tone, title, count, testId, children }: { tone: 'success' | 'accent'; title: string; count: number; testId: string; children: ReactNode }) {
  return (
    <section className={`wz-section wz-section--${tone}`} data-testid={testId}>
      <header className="wz-section__head">
        <span className="wz-section__bar" />
        <span className="wz-section__title">{title}</span>
        <span className="wz-section__badge">{count}</span>
      </header>
      <div className="wz-section__rows">{children}</div>
    </section>
  );
}

const stagger = (index: number): CSSProperties => ({ animationDelay: `${index * 30}ms` });

function RowText({ group, chips }: { group: DeviceGroup; chips: boolean }) {
  const { t } = useTranslate();
  return (
    <span className="wz-row__text">
      <span className="wz-row__name-line">
        <span className="wz-row__name">{listName(group, t)}</span>
        <ConnectionIcons types={group.connectionTypes} />
      </span>
      <span className="wz-row__sub">
        <span className="wz-row__version">{versionText(group)}</span>
        {chips && (
          <>
            <span className={`wz-chip wz-chip--${group.isPaired ? 'ok' : 'warn'}`} data-testid="chip-paired">
              {group.isPaired ? t('wizard.paired') : t('wizard.notPaired')}
            </span>
            <span className={`wz-chip wz-chip--${group.developerModeEnabled ? 'ok' : 'warn'}`} data-testid="chip-devmode">
              {t('wizard.devMode')}
            </span>
          </>
        )}
      </span>
    </span>
  );
}

function AvailableRow({ group, index }: { group: DeviceGroup; index: number }) {
  const select = useDevices((s) => s.selectDevice);
  return (
    <button type="button" className="wz-row wz-row--available" style={stagger(index)} data-testid={`device-row-${group.udid}`} onClick={() => select(group)}>
      <DeviceTile device={group} />
      <RowText group={group} chips={!isAndroidRecord(group)} />
      <ChevronRight size={16} className="wz-row__chevron wz-flip-rtl" />
    </button>
  );
}

function ConnectedRow({ group, index }: { group: DeviceGroup; index: number }) {
  const { t } = useTranslate();
  const disconnect = useDevices((s) => s.disconnectDevice);
  return (
    <div className="wz-row wz-row--connected" style={stagger(index)} data-testid={`device-row-${group.udid}`}>
      <DeviceTile device={group} connected />
      <RowText group={group} chips={false} />
      <Tooltip label={t('wizard.disconnect')} offset={6}>
        <button
          type="button"
          className="wz-row__unplug"
          aria-label={t('wizard.disconnect')}
          data-testid={`device-disconnect-${group.udid}`}
          onClick={() => disconnect(group.udid)}
        >
          <Unplug size={13} />
        </button>
      </Tooltip>
    </div>
  );
}
