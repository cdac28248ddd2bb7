import { useEffect, useState } from 'react';
import { useStore } from 'zustand';
import { ChevronRight, CircleCheck, Hand, Lock, RotateCw, Zap } from '../../assets/icons';
import { useTranslate } from '../../shell/i18n';
import { createDeveloperModeFlow } from '../developerModeFlow';
import { deviceHost, deviceStore, useDevices } from '../store';
import { DeviceSummary, Spinner, StateView } from './parts';

/** Step "needDeveloperMode": the activation sub-flow, which lives as long as this view is shown. */
export function DeveloperModeView() {
  const { t } = useTranslate();
  const active = useDevices((s) => s.wizardOpen && s.wizardStep === 'needDeveloperMode');
  const selected = useDevices((s) => s.selectedDevice);
  const [flow] = useState(() =>
    createDeveloperModeFlow({
      host: deviceHost,
      udid: () => deviceStore.getState().selectedDevice?.udid,
      cancelPairing: () => deviceStore.getState().cancelPairing(),
      confirmDeveloperMode: () => deviceStore.getState().confirmDeveloperMode(),
    }),
  );
  useEffect(() => {
    if (!active) return;
    flow.getState().start();
    return () => flow.getState().stop();
  }, [active, flow]);

  const sub = useStore(flow, (s) => s.sub);
  const mode = useStore(flow, (s) => s.mode);
  const countdown = useStore(flow, (s) => s.countdown);
  const actions = flow.getState();

  const detail = selected ? `${selected.productType ?? ''} · iOS ${selected.productVersion ?? ''}` : undefined;

  let body;
  switch (sub) {
    case 'revealing':
      body = <StateView icon={<Spinner size={26} />} title={t('wizard.revealingDevMode')} text={t('wizard.revealingDesc')} testId="devmode-revealing" />;
      break;
    case 'select':
      body = (
        <div className="wz-devmode-select" data-testid="devmode-select">
          <p className="wz-lead">{t('wizard.selectMethod')}</p>
          <button type="button" className="wz-choice" data-testid="devmode-silent" onClick={actions.chooseSilent}>
            <span className="wz-choice__icon wz-choice__icon--usb">
              <Zap size={18} />
            </span>
            <span className="wz-choice__text">
              <span className="wz-choice__title">{t('wizard.silentEnable')}</span>
              <span className="wz-choice__desc">{t('wizard.silentDesc')}</span>
            </span>
            <ChevronRight size={16} className="wz-row__chevron wz-flip-rtl" />
          </button>
          <button type="button" className="wz-choice" data-testid="devmode-manual" onClick={actions.chooseManual}>
            <span className="wz-choice__icon wz-choice__icon--wifi">
              <Hand size={18} />
            </span>
            <span className="wz-choice__text">
              <span className="wz-choice__title">{t('wizard.manualEnable')}</span>
              <span className="wz-choice__desc">{t('wizard.manualDesc')}</span>
            </span>
            <ChevronRight size={16} className="wz-row__chevron wz-flip-rtl" />
          </button>
          <div className="wz-actions">
            <button type="button" className="wz-btn" data-testid="devmode-back" onClick={actions.cancel}>
              {t('wizard.back')}
            </button>
          </div>
        </div>
      );
      break;
    case 'waiting':
      body = (
        <StateView
          icon={<Spinner size={26} />}
          title={mode === 'silent' ? t('wizard.enablingDevMode') : t('wizard.waitingDevMode')}
          text={mode === 'silent' ? t('wizard.silentWait') : t('wizard.manualWait')}
          testId="devmode-waiting"
        >
          <div className="wz-actions">
            <button type="button" className="wz-btn" data-testid="devmode-cancel" onClick={actions.cancel}>
              {t('wizard.cancel')}
            </button>
          </div>
        </StateView>
      );
      break;
    case 'restarting':
      body = <StateView icon={<RotateCw size={28} />} iconClass="wz-turn" title={t('wizard.restarting')} text={t('wizard.restartDesc')} testId="devmode-restarting" />;
      break;
    case 'silentFailed':
      body = (
        <StateView icon={<Lock size={28} />} tone="warning" title={t('wizard.passcodeProtected')} text={t('wizard.passcodeDesc')} testId="devmode-silentFailed">
          <div className="wz-actions">
            <button type="button" className="wz-btn" data-testid="devmode-back" onClick={actions.backToSelect}>
              {t('wizard.back')}
            </button>
            <button type="button" className="wz-btn" data-testid="devmode-retry-silent" onClick={actions.chooseSilent}>
              {t('wizard.retrySilent')}
            </button>
            <button type="button" className="wz-btn wz-btn--primary" data-testid="devmode-manual" onClick={actions.chooseManual}>
              {t('wizard.manualEnable')}
            </button>
          </div>
        </StateView>
      );
      break;
    case 'success':
      body = (
        <StateView icon={<CircleCheck size={34} />} tone="success" title={t('wizard.devModeEnabled')} text={t('wizard.autoConnect')} testId="devmode-success">
          <div className="wz-actions">
            <button type="button" className="wz-btn wz-btn--primary" data-testid="devmode-continue" onClick={actions.continueNow}>
              {t('wizard.continueIn', { count: countdown })}
            </button>
          </div>
        </StateView>
      );
      break;
  }

  return (
    <div className="wz-devmode" data-testid="wizard-devmode" data-sub={sub} data-mode={mode}>
      {sub !== 'success' && <DeviceSummary device={selected} detail={detail} />}
      <div key={sub} className="wz-slide wz-devmode__body">
        {body}
      </div>
    </div>
  );
}
