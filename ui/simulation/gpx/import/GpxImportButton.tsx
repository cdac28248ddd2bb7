import type { ReactNode } from 'react';
import { Tooltip } from '../../../shell/controls/Tooltip';
import { gpxImport } from './appImport';
import '../../../assets/styles/gpxImport.css';

export const GPX_ACCEPT = '.gpx,application/gpx+xml';

export interface GpxImportButtonProps {
  label: string;
  testId: string;
  className?: string;
  /** Replaces the import of the picked file (a caller that closes itself first calls it on). */
  onPicked?: (file: File) => void;
  disabled?: boolean;
  /** Shows the label beside the icon instead of as a tooltip. */
  inline?: boolean;
  children: ReactNode;
}

/**
 * "Import GPX": a file input laid over the button, so the system file chooser
 * opens on a click and automation can hand it a file (`<testId>-input`).
 */
export function GpxImportButton({ label, testId, className = '', onPicked, disabled, inline, children }: GpxImportButtonProps) {
  const button = (
    <label className={`gpx-import-button ${className}${disabled ? ' gpx-import-button--disabled' : ''}`} data-testid={testId} aria-label={label}>
      {children}
      {inline && <span>{label}</span>}
      <input
        type="file"
        accept={GPX_ACCEPT}
        className="gpx-import-button__input"
        data-testid={`${testId}-input`}
        aria-label={label}
        disabled={disabled}
        onChange={(e) => {
          const input = e.currentTarget;
          const file = input.files?.[0];
          // The same file can be picked again.
          input.value = '';
          if (!file) return;
          if (onPicked) onPicked(file);
          else void gpxImport.getState().importFile(file);
        }}
      />
    </label>
  );
  return inline ? button : <Tooltip label={label}>{button}</Tooltip>;
}
