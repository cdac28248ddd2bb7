import { createPortal } from 'react-dom';
import { useStore } from 'zustand';
import { useTranslate } from '../i18n';
import { confirmPrompt, type ConfirmPromptStore } from './confirmPrompt';
import '../../assets/styles/dialogs.css';

/** The on-screen question of `ConfirmPrompt`; mounted once at the top of the app. */
export function ConfirmPromptDialog({ store = confirmPrompt }: { store?: ConfirmPromptStore }) {
  const { t } = useTranslate();
  const open = useStore(store, (s) => s.open);
  const message = useStore(store, (s) => s.message);
  if (!open) return null;
  const close = (result: boolean) => store.getState().close(result);
  return createPortal(
    <div className="cooldown-warn-dialog" role="alertdialog" aria-modal="true" data-testid="confirm-prompt">
      <div className="cooldown-warn-dialog__body">{message}</div>
      <div className="cooldown-warn-dialog__actions">
        <button
          type="button"
          className="cooldown-warn-dialog__btn--cancel"
          data-testid="confirm-cancel"
          onClick={() => close(false)}
        >
          {t('common.cancel')}
        </button>
        <button
          type="button"
          className="cooldown-warn-dialog__btn--continue"
          data-testid="confirm-ok"
          onClick={() => close(true)}
        >
          {t('common.confirm')}
        </button>
      </div>
    </div>,
    document.body,
  );
}
