import { useEffect, useState } from 'react';
import { useStore } from 'zustand';
import { RotateCcw } from '../../assets/icons';
import { ModalDialog } from '../../shell/dialogs/ModalDialog';
import { Switch } from '../../shell/controls/Switch';
import type { DialogSlotProps } from '../../shell/frame/slots';
import { useTranslate, type TranslationKey } from '../../shell/i18n';
import type { CooldownSettings, SettingsStore } from '../../shell/settings/settingsStore';
import { settingsStore } from '../../shell/settings/store';
import { isMuted, toggleMutePatch, type WarningKind } from './warnings';
import '../../assets/styles/cooldown.css';

interface Row {
  field: keyof CooldownSettings;
  label: TranslationKey;
  desc: TranslationKey;
  /** The warning whose one-week mute sits under the row. */
  mute?: WarningKind;
}

const ROWS: readonly Row[] = [
  { field: 'enabled', label: 'cooldown.enabled', desc: 'cooldown.enabledDesc' },
  { field: 'gameWarning', label: 'cooldown.gameWarning', desc: 'cooldown.gameWarningDesc', mute: 'game' },
  { field: 'skipWarning', label: 'cooldown.skipWarning', desc: 'cooldown.skipWarningDesc', mute: 'skip' },
  { field: 'continueWarning', label: 'cooldown.continueWarning', desc: 'cooldown.continueWarningDesc', mute: 'continue' },
];

/** Re-reads the clock now and then, so a mute that runs out while the dialog is open shows as off. */
function useNow(open: boolean, now: () => number): number {
  const [time, setTime] = useState(now);
  useEffect(() => {
    if (!open) return;
    setTime(now());
    const id = setInterval(() => setTime(now()), 1000);
    return () => clearInterval(id);
  }, [open, now]);
  return time;
}

export interface CooldownSettingsDialogProps extends DialogSlotProps {
  settings?: SettingsStore;
  now?: () => number;
}

/** "App Settings" in the title-bar menu: the cooldown switches and the warnings' one-week mutes. */
export function CooldownSettingsDialog({ open, onClose, settings = settingsStore, now = Date.now }: CooldownSettingsDialogProps) {
  const { t } = useTranslate();
  const prefs = useStore(settings, (s) => s.cooldown);
  const time = useNow(open, now);
  const update = settings.getState().updateCooldown;

  return (
    <ModalDialog open={open} onClose={onClose} width={420} label={t('cooldown.title')} testId="app-settings-dialog">
      <h2 className="modal-title">{t('cooldown.title')}</h2>
      <div className="cooldown-settings">
        {ROWS.map((row) => {
          const on = prefs[row.field] === true;
          return (
            <div key={row.field} className="cooldown-settings__group">
              <div className="cooldown-settings__row">
                <div className="cooldown-settings__text">
                  <div className="cooldown-settings__label">{t(row.label)}</div>
                  <div className="cooldown-settings__desc">{t(row.desc)}</div>
                </div>
                <Switch
                  checked={on}
                  label={t(row.label)}
                  testId={`cooldown-setting-${row.field}`}
                  onChange={(next) => update({ [row.field]: next })}
                />
              </div>
              {row.mute && on && (
                <div className="cooldown-settings__mute">
                  <span>{t('cooldown.muteOneWeek')}</span>
                  <Switch
                    size="small"
                    color="var(--color-warning)"
                    checked={isMuted(prefs, row.mute, time)}
                    label={t('cooldown.muteOneWeek')}
                    testId={`cooldown-mute-${row.mute}`}
                    onChange={() => update(toggleMutePatch(settings.getState().cooldown, row.mute!, now()))}
                  />
                </div>
              )}
            </div>
          );
        })}
        <button
          type="button"
          className="cooldown-settings__reset"
          data-testid="cooldown-reset"
          onClick={() => settings.getState().resetCooldown()}
        >
          <RotateCcw size={14} aria-hidden />
          {t('cooldown.resetDefault')}
        </button>
      </div>
    </ModalDialog>
  );
}
