import { useEffect, useState, type ReactElement } from 'react';
import { createPortal } from 'react-dom';
import { useStore } from 'zustand';
import { CircleCheck, CircleX, Download, RefreshCw, X } from '../../assets/icons';
import { hostConfig } from '../../host';
import { useTranslate } from '../i18n';
import { openExternalLink } from '../openExternalLink';
import { createApiClient } from './apiClient';
import { checkAppVersion, type VersionCheckResult } from './appVersion';
import { formatBytes } from './formatBytes';
import { createUpdateCheck, isUpdateRequired, type UpdateState } from './updateCheck';
import '../../assets/styles/controls.css';
import '../../assets/styles/update.css';

export interface UpdateDialogProps {
  /** The opener's close action. */
  onClose: () => void;
  /** The version check; the update service at the configured address by default. */
  check?: () => Promise<VersionCheckResult>;
}

function defaultCheck(): Promise<VersionCheckResult> {
  const { updateApiUrl, version } = hostConfig();
  return checkAppVersion(createApiClient({ baseUrl: updateApiUrl }), version);
}

const ICONS: Record<UpdateState, ReactElement> = {
  checking: <RefreshCw className="update-icon--spin" size={26} />,
  latest: <CircleCheck className="update-icon--ok" size={26} />,
  available: <Download size={26} />,
  error: <CircleX className="update-icon--error" size={26} />,
};

/** Asks the update service for a newer version; every opening starts a fresh check. */
export function UpdateDialog({ onClose, check = defaultCheck }: UpdateDialogProps) {
  const { t } = useTranslate();
  const [store] = useState(() => createUpdateCheck({ check }));
  const state = useStore(store, (s) => s.state);
  const data = useStore(store, (s) => s.data);

  useEffect(() => {
    store.getState().run();
    return () => store.getState().dispose();
  }, [store]);

  const required = isUpdateRequired(state, data);
  const version = hostConfig().version;
  const size = formatBytes(data.packageSize);

  const title = {
    checking: t('update.checking'),
    latest: t('update.latest'),
    available: t('update.available'),
    error: t('update.error'),
  }[state];
  const desc = {
    checking: t('update.checkingDesc'),
    latest: t('update.latestDesc', { version }),
    available: t('update.availableDesc', { version: data.latestVersion || version }),
    error: t('update.errorDesc'),
  }[state];

  return createPortal(
    <div className="dialog-layer update-overlay" data-testid="update-backdrop" onClick={() => !required && onClose()}>
      <div
        className="dialog-box update-box"
        role="dialog"
        aria-modal="true"
        aria-label={title}
        data-testid="update-dialog"
        data-state={state}
        onClick={(e) => e.stopPropagation()}
      >
        {!required && (
          <button type="button" className="icon-btn modal-close" aria-label="Close" data-testid="update-close" onClick={onClose}>
            <X size={16} />
          </button>
        )}
        <div className="update-icon">{ICONS[state]}</div>
        <div className="update-title" data-testid="update-title">
          {title}
        </div>
        <div className="update-desc" data-testid="update-desc">
          {desc}
        </div>

        {state === 'available' && (
          <div className="update-details" data-testid="update-details">
            <div className="update-row">
              <span>{t('update.latestBuild')}</span>
              <span data-testid="update-build">{data.latestBuildNumber ?? '-'}</span>
            </div>
            {size && (
              <div className="update-row">
                <span>{t('update.packageSize')}</span>
                <span data-testid="update-size">{size}</span>
              </div>
            )}
            {data.changelog && (
              <div className="update-changelog">
                <div className="update-changelog__title">{t('update.changelog')}</div>
                <div className="update-changelog__text" data-testid="update-changelog">
                  {data.changelog}
                </div>
              </div>
            )}
          </div>
        )}

        <div className="update-actions">
          {state === 'error' && (
            <button type="button" className="update-btn" data-testid="update-retry" onClick={() => store.getState().run()}>
              {t('update.retry')}
            </button>
          )}
          {state === 'latest' && (
            <button type="button" className="update-btn" data-testid="update-close-btn" onClick={onClose}>
              {t('update.close')}
            </button>
          )}
          {state === 'available' && !required && (
            <button type="button" className="update-btn" data-testid="update-later" onClick={onClose}>
              {t('update.later')}
            </button>
          )}
          {state === 'available' && (
            <button
              type="button"
              className="update-btn update-btn--accent"
              data-testid="update-download"
              disabled={!data.downloadUrl}
              onClick={() => data.downloadUrl && void openExternalLink(data.downloadUrl)}
            >
              {data.forceUpdate ? t('update.required') : t('update.download')}
            </button>
          )}
        </div>
      </div>
    </div>,
    document.body,
  );
}
