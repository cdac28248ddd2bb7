import type { ReactNode } from 'react';
import '../../assets/styles/controls.css';

/** A label below its child, shown after 300 ms of hovering (pure CSS: no timers to clean up). */
export function Tooltip({ label, offset = 8, hidden, children }: { label: string; offset?: number; hidden?: boolean; children: ReactNode }) {
  return (
    <span className="tip-anchor">
      {children}
      {!hidden && (
        <span className="tip" role="tooltip" style={{ ['--tip-offset' as string]: `${offset}px` }}>
          {label}
        </span>
      )}
    </span>
  );
}
