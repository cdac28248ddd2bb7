import { useState } from 'react';
import { Link } from '../../assets/icons';
import { useTranslate, type TranslationKey } from '../../shell/i18n';
import { useDevices } from '../store';
import { Spinner, StateView } from './parts';
import { useElapsed } from './useCountdown';

export const RETRY_HINT_AFTER_MS = 8000;

export function ConnectingStep() {
  const { t } = useTranslate();
  const active = useDevices((s) => s.wizardOpen && s.wizardStep === 'connecting');
  const status = useDevices((s) => s.diskImageStatus);
  const progress = useDevices((s) => s.diskImageProgress);
  // A retry is a new attempt: the hint starts over and waits its 8 s again.
  const [attempt, setAttempt] = useState(0);
  const percent = progress != null && progress >= 0 ? Math.round(progress * 100) : null;

  return (
    <StateView
      icon={<Link size={28} />}
      iconClass="wz-pulse"
      title={t('wizard.connectingDevice')}
      text={<span data-testid="connecting-status">{status ? t(status as TranslationKey) : t('wizard.establishing')}</span>}
      testId="wizard-connecting"
    >
      <Spinner />
      {percent != null && (
        <div className="wz-progress" data-testid="connecting-progress">
          <div className="wz-progress__track">
            <div className="wz-progress__fill" style={{ width: `${Math.min(100, percent)}%` }} />
          </div>
          <span className="wz-progress__value">{percent}%</span>
        </div>
      )}
      <RetryHint key={attempt} active={active} onRetry={() => setAttempt((n) => n + 1)} />
    </StateView>
  );
}

function RetryHint({ active, onRetry }: { active: boolean; onRetry: () => void }) {
  const { t } = useTranslate();
  const retry = useDevices((s) => s.retryConnect);
  if (!useElapsed(active, RETRY_HINT_AFTER_MS)) return null;
  return (
    <button
      type="button"
      className="wz-link-btn"
      data-testid="connecting-retry"
      onClick={() => {
        onRetry();
        retry();
      }}
    >
      {t('wizard.retryHint')}
    </button>
  );
}
