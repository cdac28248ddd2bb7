import { useTranslate } from '../../shell/i18n';
import '../../assets/styles/cooldown.css';

/** "Don't show again for a week", under the skip question and both warnings. */
export function WeekMuteCheck({ checked, onChange, testId }: { checked: boolean; onChange: (checked: boolean) => void; testId: string }) {
  const { t } = useTranslate();
  return (
    <label className="cooldown-check">
      <input type="checkbox" checked={checked} data-testid={testId} onChange={(e) => onChange(e.target.checked)} />
      <span dir="auto">{t('cooldown.dialog.suppress')}</span>
    </label>
  );
}
