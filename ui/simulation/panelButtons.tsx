import type { MouseEvent, ReactNode } from 'react';
import { Bookmark, BookmarkCheck } from '../assets/icons';
import { Tooltip } from '../shell/controls/Tooltip';
import { useTranslate } from '../shell/i18n';
import '../assets/styles/controls.css';

// The small buttons the movement panels share. `className` is the panel's own
// icon-button class over the shared base; "<className>--on" marks a pressed one.

const classes = (own: string, on?: boolean) => `icon-btn ${own}${on ? ` ${own}--on` : ''}`;

/** An icon button with its label as tooltip. */
export function PanelIconButton(props: {
  className: string;
  label: string;
  testId: string;
  disabled?: boolean;
  on?: boolean;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <Tooltip label={props.label}>
      <button
        type="button"
        className={classes(props.className, props.on)}
        aria-label={props.label}
        data-testid={props.testId}
        disabled={props.disabled}
        onClick={props.onClick}
      >
        {props.children}
      </button>
    </Tooltip>
  );
}

/** A point's bookmark toggle, as on the teleport card. */
export function BookmarkToggle({ className, on, testId, onClick }: { className: string; on: boolean; testId: string; onClick: (ev: MouseEvent) => void }) {
  const { t } = useTranslate();
  const label = t(on ? 'bookmark.saved' : 'bookmark.save');
  return (
    <button type="button" className={classes(className, on)} aria-label={label} aria-pressed={on} data-testid={testId} onClick={onClick}>
      {on ? <BookmarkCheck size={14} /> : <Bookmark size={14} />}
    </button>
  );
}
