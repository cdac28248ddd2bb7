import type { MouseEvent } from 'react';
import { ExternalLink } from '../../assets/icons';
import { hostConfig } from '../../host';
import { OFFLINE_ATTRIBUTION } from '../../map/offline/attribution';
import { ModalDialog } from '../dialogs/ModalDialog';
import { useTranslate } from '../i18n';
import { APP_NAME, PAGE_LINKS } from '../links';
import { openExternalLink } from '../openExternalLink';
import appIcon from '../../assets/app-icon-128.png';
import '../../assets/styles/titlebar.css';

/** The version as shown: a build for the test environment carries "-test". */
export function versionLabel(version: string = hostConfig().version, mode: string = import.meta.env.MODE): string {
  return mode === 'test' ? `${version}-test` : version;
}

export const ABOUT_LINKS = [
  { key: 'about.privacy', href: PAGE_LINKS.privacy, id: 'privacy' },
  { key: 'about.terms', href: PAGE_LINKS.terms, id: 'terms' },
  { key: 'about.website', href: PAGE_LINKS.website, id: 'website' },
  { key: 'about.contact', href: PAGE_LINKS.contact, id: 'contact' },
] as const;

export function AboutDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const { t } = useTranslate();
  const follow = (href: string) => (e: MouseEvent) => {
    e.preventDefault();
    void openExternalLink(href);
  };
  return (
    <ModalDialog open={open} onClose={onClose} width={420} label={t('settings.about')} testId="about-dialog">
      <div className="about">
        <div className="about__icon">
          <img src={appIcon} alt="" width={64} height={64} />
        </div>
        <div className="about__name">{APP_NAME}</div>
        <div className="about__version" data-testid="about-version">
          {t('about.version', { version: versionLabel() })}
        </div>
        <div className="about__version" data-testid="about-devices">
          {t(hostConfig().devices === 'usb' ? 'about.devicesUsb' : 'about.devicesSimulated')}
        </div>
        <p className="about__desc">{t('about.description')}</p>
        <hr className="about__divider" />
        <div className="about__links">
          {ABOUT_LINKS.map((l) => (
            <a key={l.id} href={l.href} className="about__link" data-testid={`about-link-${l.id}`} onClick={follow(l.href)}>
              <span>{t(l.key)}</span>
              <ExternalLink size={12} aria-hidden />
            </a>
          ))}
        </div>
        <hr className="about__divider" />
        <MapDataCredits />
        <hr className="about__divider" />
        <div className="about__copyright">{t('about.copyright', { name: APP_NAME })}</div>
      </div>
    </ModalDialog>
  );
}

/** Where the offline map's data comes from, with its licences; shared with the settings panel's About tab. */
export function MapDataCredits() {
  const { t } = useTranslate();
  const follow = (href: string) => (e: MouseEvent) => {
    e.preventDefault();
    void openExternalLink(href);
  };
  return (
    <section className="about__credits" data-testid="about-credits" aria-label={t('about.mapData')}>
      <div className="about__credits-title">{t('about.mapData')}</div>
      {OFFLINE_ATTRIBUTION.map((a) => (
        <p key={a.source} className="about__credit" dir="ltr">
          <a href={a.url} className="about__credit-source" onClick={follow(a.url)}>
            {a.source}
          </a>
          {' ('}
          {a.licenceUrl ? (
            <a href={a.licenceUrl} onClick={follow(a.licenceUrl)}>
              {a.licence}
            </a>
          ) : (
            a.licence
          )}
          {'): '}
          {a.text}
        </p>
      ))}
    </section>
  );
}
