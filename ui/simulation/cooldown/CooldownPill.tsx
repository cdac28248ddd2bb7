import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { useStore } from 'zustand';
import { Timer, X } from '../../assets/icons';
import { Tooltip } from '../../shell/controls/Tooltip';
import { useTranslate } from '../../shell/i18n';
import type { SettingsStore } from '../../shell/settings/settingsStore';
import { settingsStore } from '../../shell/settings/store';
import { formatClock } from '../format';
import type { SimulationStore } from '../simulationStore';
import { simulationStore } from '../store';
import { createCooldownPill, fillFraction, type CooldownPill as PillStore } from './cooldownPill';
import { WeekMuteCheck } from './WeekMuteCheck';
import '../../assets/styles/cooldown.css';

export interface CooldownPillProps {
  sim?: SimulationStore;
  settings?: SettingsStore;
}

/** The running cooldown at the top of the map, with its skip. */
export function CooldownPill({ sim = simulationStore, settings = settingsStore }: CooldownPillProps) {
  const { t } = useTranslate();
  const [pill] = useState(() => createCooldownPill({ sim, settings }));
  useEffect(() => () => pill.getState().dispose(), [pill]);
  const running = useStore(sim, (s) => s.cooldownEndTime != null);
  const total = useStore(sim, (s) => s.cooldownTotalSeconds);
  const remaining = useStore(pill, (s) => s.remaining);
  const dropdownOpen = useStore(pill, (s) => s.dropdownOpen);
  const ref = useRef<HTMLDivElement>(null);

  if (!running || remaining <= 0) return null;
  return (
    <>
      <div className="cooldown-pill floating-panel" ref={ref} data-testid="cooldown-pill">
        <div
          className="cooldown-pill__fill"
          data-testid="cooldown-pill-fill"
          style={{ width: `${fillFraction(remaining, total) * 100}%` }}
        />
        <Timer size={14} className="cooldown-pill__icon" aria-hidden />
        <span className="cooldown-pill__text" data-testid="cooldown-pill-text" dir="auto">
          {t('cooldown.remaining', { time: formatClock(remaining) })}
        </span>
        <Tooltip label={t('cooldown.skip')} hidden={dropdownOpen}>
          <button
            type="button"
            className="cooldown-pill__close"
            aria-label={t('cooldown.skip')}
            data-testid="cooldown-pill-skip"
            onClick={() => pill.getState().pressSkip()}
          >
            <X size={12} />
          </button>
        </Tooltip>
      </div>
      {dropdownOpen && <SkipDropdown pill={pill} anchor={ref.current} />}
    </>
  );
}

/** Rendered at the top level: the pill's slot is transformed, which would trap a fixed backdrop. */
function SkipDropdown({ pill, anchor }: { pill: PillStore; anchor: HTMLElement | null }) {
  const { t } = useTranslate();
  const suppress = useStore(pill, (s) => s.suppress);
  const rect = anchor?.getBoundingClientRect();
  const { confirmSkip, cancelSkip, setSuppress } = pill.getState();
  return createPortal(
    <>
      <div className="cooldown-dropdown-backdrop" data-testid="cooldown-dropdown-backdrop" onClick={cancelSkip} />
      <div
        className="cooldown-dropdown"
        role="dialog"
        data-testid="cooldown-dropdown"
        style={rect ? { top: rect.bottom + 8, left: rect.left + rect.width / 2 } : undefined}
      >
        <div className="cooldown-dropdown__message" dir="auto">{t('cooldown.dialog.message')}</div>
        <WeekMuteCheck checked={suppress} onChange={setSuppress} testId="cooldown-dropdown-suppress" />
        <div className="cooldown-dropdown__actions">
          <button type="button" className="cooldown-warn-dialog__btn--cancel" data-testid="cooldown-dropdown-cancel" onClick={cancelSkip}>
            {t('cooldown.dialog.cancel')}
          </button>
          <button type="button" className="cooldown-dropdown__skip" data-testid="cooldown-dropdown-skip" onClick={confirmSkip}>
            {t('cooldown.dialog.skip')}
          </button>
        </div>
      </div>
    </>,
    document.body,
  );
}
