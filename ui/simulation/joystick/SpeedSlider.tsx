import { useStore } from 'zustand';
import { Bike, Car, Footprints, Motorbike } from '../../assets/icons';
import { useTranslate } from '../../shell/i18n';
import { MAX_SPEED, MIN_SPEED, type SimulationStore } from '../simulationStore';
import { simulationStore } from '../store';
import '../../assets/styles/joystick.css';

export const speedText = (speed: number) => ({ ms: speed.toFixed(1), kmh: (speed * 3.6).toFixed(1) });

/** The joystick's speed at the bottom centre of the map. */
export function SpeedSlider({ sim = simulationStore }: { sim?: SimulationStore }) {
  const { t } = useTranslate();
  const speed = useStore(sim, (s) => s.speed);
  const text = t('speed.format', speedText(speed));
  return (
    <div className="speed-slider floating-panel" data-testid="speed-slider" dir="ltr">
      <div className="speed-slider__icons" aria-hidden>
        <Footprints size={14} />
        <Bike size={14} />
        <Motorbike size={14} />
        <Car size={14} />
      </div>
      <input
        type="range"
        className="speed-slider__range"
        min={MIN_SPEED}
        max={MAX_SPEED}
        step={0.1}
        value={speed}
        aria-label={text}
        data-testid="speed-range"
        onChange={(e) => sim.getState().setSpeed(Number(e.target.value))}
      />
      <div className="speed-slider__text" data-testid="speed-text" dir="auto">
        {text}
      </div>
    </div>
  );
}
