import { createPortal } from 'react-dom';
import { X } from '../../assets/icons';
import { useTranslate } from '../i18n';
import '../../assets/styles/controls.css';
import '../../assets/styles/welcome.css';

/** A short note on lawful use, over the whole window (title bar included). Closing it ticks nothing. */
export function AcceptableUseNotice({ onClose }: { onClose: () => void }) {
  const { t } = useTranslate();
  return createPortal(
    <div className="disclaimer-overlay" data-testid="notice-overlay" onClick={onClose}>
      <div
        className="disclaimer-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="disclaimer-title"
        data-testid="notice-dialog"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="disclaimer-header">
          <span className="disclaimer-title" id="disclaimer-title">
            {t('welcome.disclaimerTitle')}
          </span>
          <button type="button" className="icon-btn disclaimer-close" aria-label="Close" data-testid="notice-close" onClick={onClose}>
            <X size={16} />
          </button>
        </div>
        <div className="disclaimer-body">
          <p>{t('welcome.disclaimerP1')}</p>
          <p>{t('welcome.disclaimerP2')}</p>
          <p>{t('welcome.disclaimerP3')}</p>
        </div>
        <div className="disclaimer-footer">
          <button type="button" className="disclaimer-btn" data-testid="notice-ok" onClick={onClose}>
            {t('welcome.disclaimerOk')}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
