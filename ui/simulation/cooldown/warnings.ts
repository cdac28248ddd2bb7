import type { CooldownSettings } from '../../shell/settings/settingsStore';

export type WarningKind = 'game' | 'skip' | 'continue';

/** "Don't show again for a week". */
export const MUTE_MS = 604_800_000;

const FIELDS = {
  game: ['gameWarning', 'gameWarningMutedUntil'],
  skip: ['skipWarning', 'skipWarningMutedUntil'],
  continue: ['continueWarning', 'continueWarningMutedUntil'],
} as const satisfies Record<WarningKind, readonly [keyof CooldownSettings, keyof CooldownSettings]>;

export const mutedUntilField = (kind: WarningKind) => FIELDS[kind][1];

export function isMuted(prefs: CooldownSettings, kind: WarningKind, now: number): boolean {
  return prefs[FIELDS[kind][1]] > now;
}

/** The warning is switched on and not muted. */
export function warningDue(prefs: CooldownSettings, kind: WarningKind, now: number): boolean {
  return prefs[FIELDS[kind][0]] === true && !isMuted(prefs, kind, now);
}

/** The patch that mutes a warning for a week from `now`. */
export function mutePatch(kind: WarningKind, now: number): Partial<CooldownSettings> {
  return { [FIELDS[kind][1]]: now + MUTE_MS } as Partial<CooldownSettings>;
}

/** The settings dialog's one-week switch: unmutes a muted warning, mutes any other. */
export function toggleMutePatch(prefs: CooldownSettings, kind: WarningKind, now: number): Partial<CooldownSettings> {
  return isMuted(prefs, kind, now) ? ({ [FIELDS[kind][1]]: 0 } as Partial<CooldownSettings>) : mutePatch(kind, now);
}
