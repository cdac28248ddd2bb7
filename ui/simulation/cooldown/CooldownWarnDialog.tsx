import { createPortal } from 'react-dom';
import { useStore } from 'zustand';
import { useModalHold } from '../../shell/dialogs/modalCounter';
import { useTranslate } from '../../shell/i18n';
import type { WarningGate } from './warningGate';
import { WeekMuteCheck } from './WeekMuteCheck';
import '../../assets/styles/cooldown.css';

/** The continue and game warnings: a centred box over the whole window. */
export function CooldownWarnDialog({ gate }: { gate: WarningGate }) {
  const { t } = useTranslate();
  const dialog = useStore(gate, (s) => s.dialog);
  const suppress = useStore(gate, (s) => s.suppress);
  useModalHold(dialog != null);
  if (!dialog) return null;
  const { confirm, cancel, setSuppress } = gate.getState();
  return createPortal(
    <div className="cooldown-warn-overlay" data-testid="cooldown-warn-overlay">
      <div className="cooldown-warn-dialog" role="alertdialog" aria-modal="true" data-testid={`cooldown-warn-dialog-${dialog}`}>
        <div className="cooldown-warn-dialog__body" dir="auto">
          {t(dialog === 'continue' ? 'cooldown.dialog.message' : 'cooldown.gameWarningMessage')}
        </div>
        <WeekMuteCheck checked={suppress} onChange={setSuppress} testId="cooldown-warn-suppress" />
        <div className="cooldown-warn-dialog__actions">
          <button type="button" className="cooldown-warn-dialog__btn--cancel" data-testid="cooldown-warn-cancel" onClick={cancel}>
            {t('cooldown.dialog.cancel')}
          </button>
          <button type="button" className="cooldown-warn-dialog__btn--continue" data-testid="cooldown-warn-continue" onClick={confirm}>
            {t('cooldown.warn.continue')}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
