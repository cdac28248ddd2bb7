import { CircleCheck, CircleX, Smartphone } from '../../assets/icons';
import { useTranslate } from '../../shell/i18n';
import { cardName, messageText } from '../display';
import { useDevices } from '../store';
import { StateView } from './parts';
import { useCountdown } from './useCountdown';

export const AUTO_CLOSE_COUNTDOWN = 5;

export function ResultStep() {
  const result = useDevices((s) => s.wizardResult);
  return result === 'success' ? <Connected /> : <Failed />;
}

function Connected() {
  const { t } = useTranslate();
  const active = useDevices((s) => s.wizardOpen && s.wizardStep === 'done' && s.wizardResult === 'success');
  const device = useDevices((s) => s.selectedDevice);
  const close = useDevices((s) => s.closeWizard);
  const count = useCountdown(active, AUTO_CLOSE_COUNTDOWN, close);
  return (
    <StateView icon={<CircleCheck size={34} />} tone="success" title={t('wizard.connSuccess')} text={t('wizard.readyToSim')} testId="result-success">
      <span className="wz-pill" data-testid="result-device">
        <Smartphone size={14} />
        <span className="wz-pill__name">{cardName(device, t)}</span>
        {device?.productVersion && <span className="wz-pill__version">iOS {device.productVersion}</span>}
      </span>
      <div className="wz-actions">
        <button type="button" className="wz-btn wz-btn--primary" data-testid="result-done" onClick={close}>
          {t('wizard.doneIn', { count })}
        </button>
      </div>
    </StateView>
  );
}

function Failed() {
  const { t } = useTranslate();
  const message = useDevices((s) => s.errorMessage);
  const retry = useDevices((s) => s.retryConnect);
  const close = useDevices((s) => s.closeWizard);
  // A host's text is English whatever the language: dir="auto" keeps its punctuation in place.
  return (
    <StateView
      icon={<CircleX size={34} />}
      tone="danger"
      title={t('wizard.connFailed')}
      text={<span dir="auto" data-testid="result-message">{messageText(message, t)}</span>}
      testId="result-failed"
    >
      <div className="wz-actions">
        <button type="button" className="wz-btn" data-testid="result-close" onClick={close}>
          {t('wizard.close')}
        </button>
        <button type="button" className="wz-btn wz-btn--primary" data-testid="result-retry" onClick={retry}>
          {t('wizard.retry')}
        </button>
      </div>
    </StateView>
  );
}
