import { useState, type KeyboardEvent, type MouseEvent } from 'react';
import { Check } from '../../assets/icons';
import { useTranslate } from '../i18n';
import { PAGE_LINKS } from '../links';
import { openExternalLink } from '../openExternalLink';
import { AcceptableUseNotice } from './AcceptableUseNotice';
import welcomeMap from '../../assets/welcome-map.png';
import '../../assets/styles/welcome.css';

/** Only the first line break of the title is kept; any further ones read as blanks. */
export function titleLines(text: string): [string, string | null] {
  const at = text.indexOf('\n');
  if (at < 0) return [text, null];
  return [text.slice(0, at), text.slice(at + 1).replace(/\n/g, ' ')];
}

/** The first screen of every run: nothing here is stored, so the box starts unticked each time. */
export function WelcomePage({ onStart }: { onStart: () => void }) {
  const { t } = useTranslate();
  const [agreed, setAgreed] = useState(false);
  const [noticeOpen, setNoticeOpen] = useState(false);
  const [first, second] = titleLines(t('welcome.title'));

  const link = (action: () => void) => (e: MouseEvent) => {
    e.preventDefault();
    e.stopPropagation();
    action();
  };
  const toggle = () => setAgreed((a) => !a);
  const onKey = (e: KeyboardEvent) => {
    if (e.key === ' ' || e.key === 'Enter') {
      e.preventDefault();
      toggle();
    }
  };

  return (
    <div className="welcome-page" data-testid="welcome-page">
      <div className="welcome-left">
        <h1 className="welcome-title">
          {first}
          {second !== null && (
            <>
              <br />
              {second}
            </>
          )}
        </h1>
        <p className="welcome-desc">{t('welcome.desc')}</p>
        <button type="button" className="welcome-start-btn" disabled={!agreed} data-testid="welcome-start" onClick={onStart}>
          {t('welcome.start')}
        </button>
        <div className="welcome-agree" data-testid="welcome-agree" onClick={toggle}>
          <span
            className={`welcome-checkbox${agreed ? ' welcome-checkbox--checked' : ''}`}
            role="checkbox"
            aria-checked={agreed}
            tabIndex={0}
            data-testid="welcome-checkbox"
            onKeyDown={onKey}
          >
            {agreed && <Check size={12} strokeWidth={3} />}
          </span>
          <span className="welcome-agree__text">
            {t('welcome.agree')}
            <a
              href={PAGE_LINKS.terms}
              className="welcome-link"
              data-testid="welcome-terms"
              onClick={link(() => void openExternalLink(PAGE_LINKS.terms))}
            >
              {t('welcome.terms')}
            </a>
            {t('welcome.and')}
            <a
              href={PAGE_LINKS.privacy}
              className="welcome-link"
              data-testid="welcome-privacy"
              onClick={link(() => void openExternalLink(PAGE_LINKS.privacy))}
            >
              {t('welcome.privacy')}
            </a>
            {t('welcome.agreeSuffix')}
            <a href="#" className="welcome-link" data-testid="welcome-notice-link" onClick={link(() => setNoticeOpen(true))}>
              {t('welcome.acceptableUse')}
            </a>
          </span>
        </div>
      </div>
      <div className="welcome-right">
        <div className="welcome-glow" aria-hidden />
        <img className="welcome-illustration" src={welcomeMap} alt="3D Map" width={640} height={640} draggable={false} />
      </div>
      {noticeOpen && <AcceptableUseNotice onClose={() => setNoticeOpen(false)} />}
    </div>
  );
}
