import { useEffect, useState } from 'react';
import { CircleCheck, CircleX, Lock, LockOpen } from '../../assets/icons';
import { useTranslate } from '../../shell/i18n';
import { isDeveloperModeOn } from '../developerModeFlow';
import { deviceHost, useDevices } from '../store';
import { Spinner, StateView } from './parts';
import { useCountdown } from './useCountdown';

export const AUTO_CONNECT_COUNTDOWN = 3;

export function PairingStep() {
  const hint = useDevices((s) => s.pairingHint) ?? 'waiting';
  // Keyed, so each hint view starts fresh (and slides in) and its local state goes with it.
  return (
    <div key={hint} className="wz-slide" data-testid="wizard-pairing" data-hint={hint}>
      {hint === 'waiting' && <Waiting />}
      {hint === 'needUnlock' && <NeedUnlock />}
      {hint === 'trustDialog' && <TrustDialog />}
      {hint === 'timeout' && <Timeout />}
      {hint === 'denied' && <Denied />}
      {hint === 'success' && <Success />}
    </div>
  );
}

function Waiting() {
  const { t } = useTranslate();
  const isLoading = useDevices((s) => s.isLoading);
  const cancel = useDevices((s) => s.cancelPairing);
  return (
    <StateView icon={<LockOpen size={28} />} iconClass="wz-breathe" title={t('wizard.waiting')} text={t('wizard.waitingDesc')} testId="pairing-waiting">
      {isLoading && <Spinner />}
      <div className="wz-actions">
        <button type="button" className="wz-btn" data-testid="pairing-cancel" onClick={cancel}>
          {t('wizard.cancel')}
        </button>
      </div>
    </StateView>
  );
}

const KEYPAD = [['1', '2', '3'], ['4', '5', '6'], ['7', '8', '9'], ['0']];

/** A drawing of the device's passcode screen; nothing in it reacts. */
function NeedUnlock() {
  const { t } = useTranslate();
  return (
    <div className="wz-state" data-testid="pairing-needUnlock">
      <div className="wz-phone" aria-hidden>
        <Lock size={16} />
        <div className="wz-phone__title">{t('wizard.enterPasscode')}</div>
        <div className="wz-phone__dots">
          {Array.from({ length: 6 }, (_, i) => (
            <span key={i} />
          ))}
        </div>
        <div className="wz-phone__keypad">
          {KEYPAD.map((row) => (
            <div key={row.join('')} className="wz-phone__keys">
              {row.map((k) => (
                <span key={k} className="wz-phone__key">
                  {k}
                </span>
              ))}
            </div>
          ))}
        </div>
      </div>
      <div className="wz-actions">
        <PairingBack />
      </div>
    </div>
  );
}

/** A drawing of the device's trust prompt; its buttons are on the device, not here. */
function TrustDialog() {
  const { t } = useTranslate();
  return (
    <div className="wz-state" data-testid="pairing-trustDialog">
      <div className="wz-trust" aria-hidden>
        <div className="wz-trust__body">
          <div className="wz-trust__title">{t('wizard.trustTitle')}</div>
          <div className="wz-trust__text">{t('wizard.trustDesc')}</div>
        </div>
        <div className="wz-trust__buttons">
          <span className="wz-trust__btn wz-trust__btn--strong">{t('wizard.trust')}</span>
          <span className="wz-trust__btn">{t('wizard.dontTrust')}</span>
        </div>
      </div>
      <div className="wz-actions">
        <PairingBack />
      </div>
    </div>
  );
}

function Timeout() {
  const { t } = useTranslate();
  const selected = useDevices((s) => s.selectedDevice);
  const select = useDevices((s) => s.selectDevice);
  return (
    <StateView icon={<CircleX size={30} />} tone="danger" title={t('wizard.pairingTimeout')} text={t('wizard.timeoutDesc')} testId="pairing-timeout">
      <div className="wz-actions">
        <PairingBack />
        {selected && (
          <button type="button" className="wz-btn wz-btn--primary" data-testid="pairing-retry" onClick={() => select(selected)}>
            {t('wizard.retryPairing')}
          </button>
        )}
      </div>
    </StateView>
  );
}

/** Back to the device list, ending the pairing attempt. */
function PairingBack() {
  const { t } = useTranslate();
  const cancel = useDevices((s) => s.cancelPairing);
  return (
    <button type="button" className="wz-btn" data-testid="pairing-back" onClick={cancel}>
      {t('wizard.back')}
    </button>
  );
}

function Denied() {
  const { t } = useTranslate();
  const cancel = useDevices((s) => s.cancelPairing);
  return (
    <StateView icon={<CircleX size={30} />} tone="danger" title={t('wizard.pairingDenied')} text={t('wizard.deniedDesc')} testId="pairing-denied">
      <div className="wz-actions">
        <button type="button" className="wz-btn wz-btn--primary" data-testid="pairing-device-list" onClick={cancel}>
          {t('wizard.deviceList')}
        </button>
      </div>
    </StateView>
  );
}

type DevModeAnswer = 'unknown' | 'on' | 'off';

function Success() {
  const { t } = useTranslate();
  const udid = useDevices((s) => s.selectedDevice?.udid);
  const active = useDevices((s) => s.wizardOpen && s.wizardStep === 'pairing' && s.pairingHint === 'success');
  const proceed = useDevices((s) => s.proceedFromPairingSuccess);
  const cancel = useDevices((s) => s.cancelPairing);
  const [answer, setAnswer] = useState<DevModeAnswer>('unknown');
  const [proceeded, setProceeded] = useState(false);

  // Asked once per pairing success; an answer that arrives after the view is gone is dropped.
  useEffect(() => {
    if (!udid) return;
    let current = true;
    void isDeveloperModeOn(deviceHost, udid).then((on) => current && setAnswer(on ? 'on' : 'off'));
    return () => {
      current = false;
    };
  }, [udid]);

  const go = () => {
    setProceeded(true);
    // A failed check changes nothing in the store; the count then starts over.
    void proceed().finally(() => setProceeded(false));
  };
  const count = useCountdown(active && answer === 'on' && !proceeded, AUTO_CONNECT_COUNTDOWN, go);

  return (
    <StateView icon={<CircleCheck size={34} />} tone="success" title={t('wizard.pairingSuccess')} text={t('wizard.pairingSuccessDesc')} testId="pairing-success">
      {answer === 'on' ? (
        <>
          <span className="wz-chip wz-chip--ok wz-chip--large" data-testid="pairing-devmode-on">
            {t('wizard.devModeEnabled')}
          </span>
          <span className="wz-countdown" data-testid="pairing-countdown">
            {t('wizard.autoConnIn', { count })}
          </span>
          <div className="wz-actions">
            <button type="button" className="wz-btn wz-btn--primary" data-testid="pairing-connect-now" disabled={proceeded} onClick={go}>
              {t('wizard.connectNow')}
            </button>
          </div>
        </>
      ) : (
        <>
          <span className="wz-chip wz-chip--warn wz-chip--large" data-testid="pairing-devmode-off">
            {'⚠ '}
            {t('wizard.needDevMode')}
          </span>
          <div className="wz-actions">
            <button type="button" className="wz-btn" data-testid="pairing-device-list" onClick={cancel}>
              {t('wizard.deviceList')}
            </button>
            <button type="button" className="wz-btn wz-btn--primary" data-testid="pairing-enable-devmode" onClick={() => void proceed()}>
              {t('wizard.enableDevMode')}
            </button>
          </div>
        </>
      )}
    </StateView>
  );
}
