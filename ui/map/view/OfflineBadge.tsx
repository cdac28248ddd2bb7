import { useEffect, useRef, useState } from 'react';
import { CloudOff, ExternalLink, RotateCw, X } from '../../assets/icons';
import { hostConfig } from '../../host';
import { isRtl, useTranslate } from '../../shell/i18n';
import { openExternalLink } from '../../shell/openExternalLink';
import { OFFLINE_ATTRIBUTION_SHORT } from '../offline/attribution';
import type { FallbackReason } from '../renderer/types';

export const MAPBOX_TOKEN_PAGE = 'https://account.mapbox.com/access-tokens/';

export interface OfflineBadgeProps {
  reason: FallbackReason | null;
  /** The street map was tried and could not be reached: say so and offer another try. */
  onRetry?: () => void;
}

/**
 * The corner badge of the bundled offline map, with its credit line. Pressed,
 * it explains why the bundled map shows and how to add an access token.
 */
export function OfflineBadge({ reason, onRetry }: OfflineBadgeProps) {
  const { t, language } = useTranslate();
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && setOpen(false);
    const onPress = (e: PointerEvent) => !root.current?.contains(e.target as Node) && setOpen(false);
    window.addEventListener('keydown', onKey);
    window.addEventListener('pointerdown', onPress, true);
    return () => {
      window.removeEventListener('keydown', onKey);
      window.removeEventListener('pointerdown', onPress, true);
    };
  }, [open]);

  const settingsFile = hostConfig().settingsFile;
  return (
    <div className="offline-badge" ref={root} data-testid="offline-badge">
      {open && (
        <div
          className="offline-help floating-panel"
          dir={isRtl(language) ? 'rtl' : 'ltr'}
          role="dialog"
          aria-label={t('map.offline.title')} data-testid="offline-help">
          <button type="button" className="offline-help__close" aria-label="Close" onClick={() => setOpen(false)}>
            <X size={14} />
          </button>
          <div className="offline-help__title">{t('map.offline.title')}</div>
          <p className="offline-help__text">
            {t(onRetry ? 'map.offline.unreachable' : reason === 'token-rejected' ? 'map.offline.rejected' : 'map.offline.noToken')}
          </p>
          <p className="offline-help__text">{t('map.offline.howTo')}</p>
          {settingsFile && (
            <code className="offline-help__path" dir="ltr" data-testid="offline-help-path">
              {settingsFile}
            </code>
          )}
          <pre className="offline-help__sample" dir="ltr">{'{ "mapboxToken": "pk.…" }'}</pre>
          <a
            href={MAPBOX_TOKEN_PAGE}
            className="offline-help__link"
            data-testid="offline-help-token-link"
            onClick={(e) => {
              e.preventDefault();
              void openExternalLink(MAPBOX_TOKEN_PAGE);
            }}
          >
            <span>{t('map.offline.getToken')}</span>
            <ExternalLink size={12} aria-hidden />
          </a>
        </div>
      )}
      <button
        type="button"
        className="offline-badge__button"
        dir={isRtl(language) ? 'rtl' : 'ltr'}
        data-testid="offline-badge-button"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      >
        <CloudOff size={12} aria-hidden />
        <span>{t(onRetry ? 'map.offline.unreachableBadge' : 'map.offline.badge')}</span>
      </button>
      {onRetry && (
        <button type="button" className="offline-badge__button" dir={isRtl(language) ? 'rtl' : 'ltr'} data-testid="offline-retry" onClick={onRetry}>
          <RotateCw size={12} aria-hidden />
          <span>{t('map.offline.retry')}</span>
        </button>
      )}
      <span className="offline-badge__credit" dir="ltr">
        {OFFLINE_ATTRIBUTION_SHORT}
      </span>
    </div>
  );
}
