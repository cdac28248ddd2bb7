import { useEffect, useRef, useState } from 'react';
import { Check, ChevronDown } from '../../assets/icons';
import '../../assets/styles/controls.css';

export interface SelectOption<V extends string> {
  value: V;
  label: string;
}

export interface SelectProps<V extends string> {
  value: V;
  options: ReadonlyArray<SelectOption<V>>;
  onChange: (value: V) => void;
  label?: string;
  testId?: string;
}

/** A button showing the current option's label that opens the list of options below it. */
export function Select<V extends string>({ value, options, onChange, label, testId }: SelectProps<V>) {
  const [open, setOpen] = useState(false);
  const ref = useRef<HTMLDivElement>(null);
  const current = options.find((o) => o.value === value);

  useEffect(() => {
    if (!open) return;
    const onDown = (e: MouseEvent) => {
      if (!ref.current?.contains(e.target as Node)) setOpen(false);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      // Escape closes the list only, not the dialog around it.
      e.stopPropagation();
      setOpen(false);
    };
    document.addEventListener('mousedown', onDown, true);
    document.addEventListener('keydown', onKey, true);
    return () => {
      document.removeEventListener('mousedown', onDown, true);
      document.removeEventListener('keydown', onKey, true);
    };
  }, [open]);

  return (
    <div className="select" ref={ref} data-testid={testId}>
      <button
        type="button"
        className="select__button"
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-label={label}
        data-testid={testId ? `${testId}-button` : undefined}
        onClick={() => setOpen((o) => !o)}
      >
        <span className="select__value">{current?.label ?? value}</span>
        <ChevronDown size={14} aria-hidden />
      </button>
      {open && (
        <ul className="select__list" role="listbox" aria-label={label}>
          {options.map((o) => (
            <li key={o.value}>
              <button
                type="button"
                role="option"
                aria-selected={o.value === value}
                className={`select__option${o.value === value ? ' select__option--current' : ''}`}
                data-testid={testId ? `${testId}-option-${o.value}` : undefined}
                onClick={() => {
                  setOpen(false);
                  if (o.value !== value) onChange(o.value);
                }}
              >
                <span>{o.label}</span>
                {o.value === value && <Check size={13} aria-hidden />}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
