import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSettingsStore, type CooldownSettings } from '../../shell/settings/settingsStore';
import { createSimulationStore } from '../simulationStore';
import { createCooldownPill, fillFraction } from './cooldownPill';
import { MUTE_MS, toggleMutePatch } from './warnings';

beforeEach(() => vi.useFakeTimers({ now: 1_700_000_000_000 }));
afterEach(() => vi.useRealTimers());

function setup(cooldown: Partial<CooldownSettings> = {}) {
  const settings = createSettingsStore({ storage: null, applyTheme: () => {}, changeLanguage: () => {} });
  settings.getState().updateCooldown(cooldown);
  const sim = createSimulationStore({ now: Date.now });
  const pill = createCooldownPill({ sim, settings });
  return { sim, settings, pill };
}

describe('cooldown pill', () => {
  it('counts down every 200 ms and ends the cooldown when the time is up', () => {
    const { sim, pill } = setup();
    sim.getState().startCooldown(1500); // 45 s
    expect(pill.getState().remaining).toBe(45);
    vi.advanceTimersByTime(200);
    expect(pill.getState().remaining).toBeCloseTo(44.8, 6);
    vi.advanceTimersByTime(44_600);
    expect(sim.getState().cooldownEndTime).not.toBeNull();
    vi.advanceTimersByTime(200);
    expect(pill.getState().remaining).toBe(0);
    expect(sim.getState()).toMatchObject({ cooldownEndTime: null, cooldownTotalSeconds: 0 });
    expect(vi.getTimerCount()).toBe(0);
  });

  it.each([
    ['the skip warning is off', { skipWarning: false }],
    ['the skip warning is muted', { skipWarningMutedUntil: Date.now() + 1000 }],
  ])('skips at once when %s', (_n, prefs) => {
    const { sim, pill } = setup(prefs);
    sim.getState().startCooldown(5000);
    pill.getState().pressSkip();
    expect(pill.getState().dropdownOpen).toBe(false);
    expect(sim.getState().cooldownEndTime).toBeNull();
  });

  it('asks first otherwise; "Skip" with the box checked mutes for a week', () => {
    const { sim, settings, pill } = setup();
    sim.getState().startCooldown(5000);
    pill.getState().pressSkip();
    expect(pill.getState()).toMatchObject({ dropdownOpen: true, suppress: false });
    expect(sim.getState().cooldownEndTime).not.toBeNull();
    pill.getState().setSuppress(true);
    pill.getState().confirmSkip();
    expect(pill.getState().dropdownOpen).toBe(false);
    expect(sim.getState().cooldownEndTime).toBeNull();
    expect(settings.getState().cooldown.skipWarningMutedUntil).toBe(Date.now() + MUTE_MS);
  });

  it('"Cancel" only closes; a changed end time closes the drop-down and unchecks the box', () => {
    const { sim, settings, pill } = setup();
    sim.getState().startCooldown(5000);
    pill.getState().pressSkip();
    pill.getState().cancelSkip();
    expect(sim.getState().cooldownEndTime).not.toBeNull();
    pill.getState().pressSkip();
    pill.getState().setSuppress(true);
    sim.getState().startCooldown(900_000);
    expect(pill.getState()).toMatchObject({ dropdownOpen: false, suppress: false });
    expect(settings.getState().cooldown.skipWarningMutedUntil).toBe(0);
  });

  it.each([
    [45, 90, 0.5],
    [100, 90, 1],
    [-1, 90, 0],
    [5, 0, 0],
  ])('fill of %s s out of %s s is %s', (remaining, total, fill) => {
    expect(fillFraction(remaining, total)).toBe(fill);
  });
});

it('the one-week switch mutes from now, or unmutes', () => {
  const now = 5000;
  const base = createSettingsStore({ storage: null, applyTheme: () => {}, changeLanguage: () => {} }).getState().cooldown;
  expect(toggleMutePatch(base, 'game', now)).toEqual({ gameWarningMutedUntil: now + MUTE_MS });
  expect(toggleMutePatch({ ...base, continueWarningMutedUntil: now + 1 }, 'continue', now)).toEqual({ continueWarningMutedUntil: 0 });
  expect(toggleMutePatch({ ...base, skipWarningMutedUntil: now }, 'skip', now)).toEqual({ skipWarningMutedUntil: now + MUTE_MS });
});
