import { useStore } from 'zustand';
import { FileUp } from '../../../assets/icons';
import { ModalDialog } from '../../../shell/dialogs/ModalDialog';
import { isRtl, useTranslate, type TranslationKey } from '../../../shell/i18n';
import { pathLength } from '../../geo';
import { formatDistance, formatEta } from '../../format';
import { gpxImport as appImport } from './appImport';
import type { GpxImport } from './importFlow';
import { ERROR_KEYS } from './messages';
import type { GpxLine } from './readGpx';
import { recordedTimes } from './tracks';
import '../../../assets/styles/gpxImport.css';


/** Reading progress, the choice of a line or of a mode for waypoints, and the one message for a file that cannot be used. */
export function GpxImportDialog({ store = appImport }: { store?: GpxImport }) {
  const { t, language } = useTranslate();
  const view = useStore(store, (s) => s.view);
  const a = store.getState();
  const dir = isRtl(language) ? 'rtl' : 'ltr';
  const open = view.kind !== 'closed' && (view.kind !== 'reading' || view.showProgress);
  const title = (key: TranslationKey, values?: Record<string, string | number>) => (
    <h2 className="modal-title">
      <FileUp size={16} aria-hidden /> {t(key, values)}
    </h2>
  );

  const lineLabel = (l: GpxLine) => {
    const name = l.name ?? t(l.kind === 'track' ? 'gpx.untitledTrack' : 'gpx.untitledRoute', { n: l.index + 1 });
    return l.segments > 1 ? t('gpx.segment', { name, n: l.segment + 1 }) : name;
  };
  const lineInfo = (l: GpxLine) => {
    const times = recordedTimes(l.points);
    const base = t('gpx.lineInfo', { points: l.points.length, dist: formatDistance(pathLength(l.points)) });
    return times ? `${base} · ${formatEta(times[times.length - 1])}` : base;
  };

  return (
    <ModalDialog open={open} onClose={a.close} width={440} label={t('gpx.import')} testId="gpx-import-dialog">
      <div dir={dir}>
        {view.kind === 'reading' && (
          <>
            {title('gpx.reading', { name: view.fileName })}
            <div className="gpx-import-dialog" data-testid="gpx-import-progress">
              <div className="gpx-import-dialog__bar" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(view.fraction * 100)}>
                <div className="gpx-import-dialog__bar-fill" style={{ width: `${view.fraction * 100}%` }} />
              </div>
              <span className="mono" dir="ltr">
                {Math.round(view.fraction * 100)}%
              </span>
            </div>
          </>
        )}
        {view.kind === 'chooseLine' && (
          <>
            {title('gpx.chooseTitle')}
            <div className="gpx-import-dialog" data-testid="gpx-import-choose">
              <p className="gpx-import-dialog__hint">{t('gpx.chooseHint', { count: view.doc.lines.length })}</p>
              <div className="gpx-import-dialog__list">
                {view.doc.lines.map((l, i) => (
                  <button key={i} type="button" className="gpx-import-dialog__choice" data-testid="gpx-import-line" onClick={() => void a.chooseLine(i)}>
                    <span dir="auto">{lineLabel(l)}</span>
                    <span className="gpx-import-dialog__info">{lineInfo(l)}</span>
                  </button>
                ))}
              </div>
              <div className="gpx-import-dialog__actions">
                <button type="button" className="gpx-import-dialog__btn gpx-import-dialog__btn--primary" data-testid="gpx-import-join" onClick={() => void a.chooseLine('all')}>
                  {t('gpx.joinAll')}
                </button>
              </div>
            </div>
          </>
        )}
        {view.kind === 'waypoints' && (
          <>
            {title('gpx.waypointsTitle', { count: view.doc.waypoints.length })}
            <div className="gpx-import-dialog" data-testid="gpx-import-waypoints">
              <p className="gpx-import-dialog__hint">{t('gpx.waypointsHint')}</p>
              <div className="gpx-import-dialog__actions">
                <button type="button" className="gpx-import-dialog__btn" data-testid="gpx-import-multiTeleport" onClick={() => void a.chooseWaypoints('multiTeleport')}>
                  {t('bookmark.type.multiTeleport')}
                </button>
                <button type="button" className="gpx-import-dialog__btn" data-testid="gpx-import-multiRoute" onClick={() => void a.chooseWaypoints('multiRoute')}>
                  {t('bookmark.type.multiRoute')}
                </button>
              </div>
            </div>
          </>
        )}
        {view.kind === 'error' && (
          <>
            {title('gpx.errorTitle')}
            <div className="gpx-import-dialog">
              <p className="gpx-import-dialog__hint" role="alert" data-testid="gpx-import-error" data-code={view.code}>
                {t(ERROR_KEYS[view.code], { count: view.detail.count ?? 0 })}
              </p>
              <div className="gpx-import-dialog__actions">
                <button type="button" className="gpx-import-dialog__btn gpx-import-dialog__btn--primary" data-testid="gpx-import-ok" onClick={a.close}>
                  {t('gpx.ok')}
                </button>
              </div>
            </div>
          </>
        )}
      </div>
    </ModalDialog>
  );
}
