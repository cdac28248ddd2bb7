import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { X } from '../../assets/icons';
import { useModalHold, type ModalCounterStore } from './modalCounter';
import '../../assets/styles/controls.css';
import '../../assets/styles/dialogs.css';

export interface ModalDialogProps {
  open: boolean;
  onClose: () => void;
  /** Box width in pixels. */
  width?: number;
  children?: ReactNode;
  /** Accessible name of the dialog. */
  label?: string;
  testId?: string;
  counter?: ModalCounterStore;
}

/**
 * The shared modal container: an overlay below the title bar, a dimmed and
 * blurred backdrop that closes on click, and a centred box with a close button.
 */
export function ModalDialog({ open, onClose, width = 420, children, label, testId, counter }: ModalDialogProps) {
  useModalHold(open, counter);
  if (!open) return null;
  return createPortal(
    <div className="dialog-layer modal-overlay" data-testid={testId ? `${testId}-backdrop` : undefined} onClick={onClose}>
      <div
        className="dialog-box modal-box"
        role="dialog"
        aria-modal="true"
        aria-label={label}
        data-testid={testId}
        style={{ width }}
        onClick={(e) => e.stopPropagation()}
      >
        <button
          type="button"
          className="icon-btn modal-close"
          aria-label="Close"
          data-testid={testId ? `${testId}-close` : 'modal-close'}
          onClick={onClose}
        >
          <X size={16} />
        </button>
        {children}
      </div>
    </div>,
    document.body,
  );
}
