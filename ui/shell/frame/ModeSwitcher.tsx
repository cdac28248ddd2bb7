import { useLayoutEffect, useRef, type ReactNode } from 'react';
import { useStore } from 'zustand';
import { animate } from 'motion/mini';
import { spring } from 'motion';
import { MapPin, Move, Route, Spline, Waypoints } from '../../assets/icons';
import type { SimulationStore } from '../../simulation/simulationStore';
import { SIMULATION_MODES, type SimulationMode } from '../../simulation/types';
import { confirmPrompt, type ConfirmPromptStore } from '../dialogs/confirmPrompt';
import { Tooltip } from '../controls/Tooltip';
import { useTranslate, type TranslationKey } from '../i18n';
import { requestModeChange } from './modeSwitch';

const MODE_ICONS: Record<SimulationMode, ReactNode> = {
  teleport: <MapPin size={16} />,
  multiTeleport: <Waypoints size={16} />,
  route: <Spline size={16} />,
  multiRoute: <Route size={16} />,
  joystick: <Move size={16} />,
};

export const MODE_LABEL_KEYS: Record<SimulationMode, TranslationKey> = {
  teleport: 'mode.teleport',
  multiTeleport: 'mode.multiTeleport',
  route: 'mode.route',
  multiRoute: 'mode.multiRoute',
  joystick: 'mode.joystick',
};

const PILL_SPRING = { type: spring, damping: 25, stiffness: 300 } as const;

export function ModeSwitcher({ sim, confirm = confirmPrompt }: { sim: SimulationStore; confirm?: ConfirmPromptStore }) {
  const { t, language } = useTranslate();
  const mode = useStore(sim, (s) => s.mode);
  const rowRef = useRef<HTMLDivElement>(null);
  const pillRef = useRef<HTMLSpanElement>(null);
  const placed = useRef<string | null>(null);

  // The pill follows the active button; measured, so it works in both text
  // directions, and measured again when a language change flips the row.
  useLayoutEffect(() => {
    const row = rowRef.current;
    const pill = pillRef.current;
    const button = row?.querySelector<HTMLElement>(`[data-mode="${mode}"]`);
    if (!row || !pill || !button) return;
    const x = button.getBoundingClientRect().left - row.getBoundingClientRect().left - row.clientLeft;
    const target = `translateX(${x}px)`;
    if (placed.current !== language || typeof pill.animate !== 'function') {
      pill.style.transform = target;
      placed.current = language;
      return;
    }
    const controls = animate(pill, { transform: target }, PILL_SPRING);
    return () => controls.stop();
  }, [mode, language]);

  return (
    <div className="floating-panel mode-switcher" role="tablist" data-testid="mode-switcher" data-mode={mode} ref={rowRef}>
      <span className="mode-switcher__pill" ref={pillRef} aria-hidden />
      {SIMULATION_MODES.map((m) => (
        <Tooltip key={m} label={t(MODE_LABEL_KEYS[m])} offset={8}>
          <button
            type="button"
            role="tab"
            aria-selected={m === mode}
            aria-label={t(MODE_LABEL_KEYS[m])}
            className={`mode-switcher__btn${m === mode ? ' mode-switcher__btn--active' : ''}`}
            data-mode={m}
            data-testid={`mode-${m}`}
            onClick={() => void requestModeChange(sim, confirm, m, t('confirm.stopSimulation'))}
          >
            {MODE_ICONS[m]}
          </button>
        </Tooltip>
      ))}
    </div>
  );
}
