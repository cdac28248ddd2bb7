import '../../assets/styles/controls.css';

export interface SwitchProps {
  checked: boolean;
  /** Called with the inverted value. */
  onChange: (next: boolean) => void;
  size?: 'normal' | 'small';
  /** Track colour while on; the accent colour by default. */
  color?: string;
  disabled?: boolean;
  label?: string;
  testId?: string;
}

/** A pill-shaped toggle; the knob slides along the text direction. */
export function Switch({ checked, onChange, size = 'normal', color, disabled, label, testId }: SwitchProps) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={checked}
      aria-label={label}
      disabled={disabled}
      data-testid={testId}
      className={`switch switch--${size}${checked ? ' switch--on' : ''}`}
      style={checked && color ? { background: color } : undefined}
      onClick={() => onChange(!checked)}
    >
      <span className="switch__knob" />
    </button>
  );
}
