import type { CSSProperties } from 'react';
import '../../assets/styles/controls.css';

export interface SliderProps {
  value: number;
  min: number;
  max: number;
  step: number;
  onChange: (value: number) => void;
  /** Fill from the right: the range input mirrors in right-to-left text, so its bar must too. */
  rtl?: boolean;
  label?: string;
  testId?: string;
}

/** The fraction of the bar drawn in the accent colour. */
export function sliderFraction(value: number, min: number, max: number): number {
  if (!(max > min) || !Number.isFinite(value)) return 0;
  return Math.min(1, Math.max(0, (value - min) / (max - min)));
}

/** A range input whose track is accent up to the value and elevated after it. */
export function Slider({ value, min, max, step, onChange, rtl = false, label, testId }: SliderProps) {
  const pct = `${(sliderFraction(value, min, max) * 100).toFixed(2)}%`;
  const style: CSSProperties = {
    background: `linear-gradient(to ${rtl ? 'left' : 'right'}, var(--color-accent) ${pct}, var(--color-bg-elevated) ${pct})`,
  };
  return (
    <input
      type="range"
      className="slider"
      dir={rtl ? 'rtl' : 'ltr'}
      min={min}
      max={max}
      step={step}
      value={value}
      aria-label={label}
      data-testid={testId}
      style={style}
      onChange={(e) => onChange(Number(e.currentTarget.value))}
    />
  );
}
