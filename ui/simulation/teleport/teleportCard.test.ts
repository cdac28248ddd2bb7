import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSettingsStore, type CooldownSettings } from '../../shell/settings/settingsStore';
import { MUTE_MS } from '../cooldown/warnings';
import { createSimulationStore } from '../simulationStore';
import type { LatLng } from '../types';
import { createTeleportCard, type AddressLookup, type PointBookmarkToggle } from './teleportCard';
import { wavyOffset } from './wavy';

const NOW = 1_700_000_000_123;
const START = { lat: 39.9042, lng: 116.4074 };
// About 1.5 km north of the start: a 45 s cooldown.
const NEAR = { lat: 39.9042 + 1500 / 111195, lng: 116.4074 };

function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

function setup(cooldown: Partial<CooldownSettings> = {}, { running = false, target = NEAR as LatLng } = {}) {
  const storage = { getItem: () => null, setItem: vi.fn(), removeItem: () => {} };
  const settings = createSettingsStore({ storage, applyTheme: () => {}, changeLanguage: () => {} });
  settings.getState().updateCooldown(cooldown);
  const sim = createSimulationStore({ now: () => NOW, cooldownEnabled: () => settings.getState().cooldown.enabled });
  if (running) sim.setState({ cooldownEndTime: NOW + 60_000, cooldownTotalSeconds: 60 });
  sim.getState().setTeleportTarget(target);
  const lookups: { lat: number; lng: number; answer: ReturnType<typeof deferred<{ address: string } | null>> }[] = [];
  const geocoder: AddressLookup = {
    reverseGeocode: (lat, lng) => {
      const answer = deferred<{ address: string } | null>();
      lookups.push({ lat, lng, answer });
      return answer.promise;
    },
  };
  const toggle = vi.fn<PointBookmarkToggle>((held) => (held ? null : 'bm-1'));
  const clipboard = { writeText: vi.fn(() => Promise.resolve()) };
  const card = createTeleportCard(target, {
    sim, settings, geocoder, toggleBookmark: toggle, clipboard, now: () => NOW, unknownAddressText: () => 'Unknown address',
  });
  return { sim, settings, card, lookups, toggle, clipboard };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

describe('the move procedure', () => {
  type Row = [name: string, running: boolean, prefs: Partial<CooldownSettings>, shown: string[]];
  const muted = NOW + 1;
  // Every dialog that appears is answered "Continue", so each row ends in the jump.
  it.each<Row>([
    ['no cooldown, game warning on', false, {}, ['game']],
    ['no cooldown, game warning off', false, { gameWarning: false }, []],
    ['no cooldown, game warning muted', false, { gameWarningMutedUntil: muted }, []],
    ['no cooldown: the continue warning is not asked', false, { gameWarning: false, continueWarning: true }, []],
    ['cooldown, both warnings on', true, {}, ['continue', 'game']],
    ['cooldown, continue warning off', true, { continueWarning: false }, ['game']],
    ['cooldown, continue warning muted', true, { continueWarningMutedUntil: muted }, ['game']],
    ['cooldown, game warning off', true, { gameWarning: false }, ['continue']],
    ['cooldown, everything off', true, { gameWarning: false, continueWarning: false }, []],
    ['a mute that has run out silences nothing', true, { continueWarningMutedUntil: NOW, gameWarningMutedUntil: NOW - 5 }, ['continue', 'game']],
  ])('%s', (_name, running, prefs, shown) => {
    const { sim, card } = setup(prefs, { running });
    const seen: string[] = [];
    card.getState().moveHere();
    for (let dialog = card.gate.getState().dialog; dialog; dialog = card.gate.getState().dialog) {
      seen.push(dialog);
      expect(seen.length).toBeLessThan(3);
      card.gate.getState().confirm();
    }
    expect(seen).toEqual(shown);
    expect(sim.getState().teleportTarget).toBeNull();
    expect(sim.getState().map.simulatedMarker).toEqual(NEAR);
    // The old cooldown was skipped; the new one is for this jump.
    expect(sim.getState().cooldownTotalSeconds).toBeCloseTo(45, 2);
    expect(sim.getState().cooldownEndTime).toBe(NOW + sim.getState().cooldownTotalSeconds * 1000);
  });

  it.each([
    ['the continue dialog', {}, 0],
    ['the game dialog after continuing', {}, 1],
  ])('"Cancel" on %s moves nothing', (_n, prefs, confirmations) => {
    const { sim, card } = setup(prefs, { running: true });
    card.getState().moveHere();
    for (let i = 0; i < confirmations; i++) card.gate.getState().confirm();
    card.gate.getState().cancel();
    expect(card.gate.getState().dialog).toBeNull();
    expect(sim.getState().map.simulatedMarker).toEqual(START);
    expect(sim.getState().teleportTarget).toEqual(NEAR);
    // Continuing past the first dialog already ended the old cooldown.
    expect(sim.getState().cooldownEndTime).toBe(confirmations ? null : NOW + 60_000);
  });

  it('the checked box mutes that warning for a week; unchecked changes nothing', () => {
    const { settings, card } = setup({}, { running: true });
    card.getState().moveHere();
    card.gate.getState().setSuppress(true);
    card.gate.getState().confirm();
    expect(card.gate.getState()).toMatchObject({ dialog: 'game', suppress: false });
    card.gate.getState().confirm();
    expect(settings.getState().cooldown).toMatchObject({ continueWarningMutedUntil: NOW + MUTE_MS, gameWarningMutedUntil: 0 });
  });

  it('the continue dialog closes by itself when the cooldown ends, and nothing moves', () => {
    const { sim, card } = setup({}, { running: true });
    card.getState().moveHere();
    expect(card.gate.getState().dialog).toBe('continue');
    sim.getState().skipCooldown();
    expect(card.gate.getState().dialog).toBeNull();
    card.gate.getState().confirm();
    expect(sim.getState().map.simulatedMarker).toEqual(START);
  });

  it('measures from the old position without the drift, and drifts by the time in wavy mode', () => {
    const { sim, card } = setup({ gameWarning: false });
    card.getState().setWavy(true);
    card.getState().moveHere();
    const o = wavyOffset(NOW);
    expect(sim.getState().map.simulatedMarker).toEqual({ lat: NEAR.lat + o.lat, lng: NEAR.lng + o.lng });
    expect(sim.getState().cooldownTotalSeconds).toBeCloseTo(45, 2);
  });

  it('a jump to the current position starts no cooldown; with cooldowns off none starts', () => {
    const same = setup({ gameWarning: false }, { target: START });
    same.card.getState().moveHere();
    expect(same.sim.getState().cooldownEndTime).toBeNull();
    const off = setup({ gameWarning: false, enabled: false });
    off.card.getState().moveHere();
    expect(off.sim.getState()).toMatchObject({ cooldownEndTime: null, teleportTarget: null, map: { simulatedMarker: NEAR } });
  });

  it('writes the position, then the cooldown, then clears the target', () => {
    const { sim, card } = setup({ gameWarning: false });
    const order: string[] = [];
    sim.subscribe((s, prev) => {
      if (s.map.simulatedMarker !== prev.map.simulatedMarker) order.push('position');
      if (s.cooldownEndTime !== prev.cooldownEndTime) order.push('cooldown');
      if (s.teleportTarget !== prev.teleportTarget) order.push('target');
    });
    card.getState().moveHere();
    expect(order).toEqual(['position', 'cooldown', 'target']);
  });
});

describe('wavy offsets', () => {
  it('stay within ±0.00005° and repeat within one millisecond', () => {
    for (let t = NOW; t < NOW + 20_000; t += 7) {
      const o = wavyOffset(t);
      expect(Math.abs(o.lat)).toBeLessThanOrEqual(0.00005);
      expect(Math.abs(o.lng)).toBeLessThanOrEqual(0.00005);
      expect(wavyOffset(t + 0.4)).toEqual(o);
    }
    expect(wavyOffset(NOW)).not.toEqual(wavyOffset(NOW + 1));
  });

  it.each([
    [0, -0.00005, -0.00005],
    [99, 0.000049, -0.00004901],
    [5050, 0, 0.0000005],
    [9_999_999, 0.000049, 0.00004999],
  ])('t = %s ms', (t, lat, lng) => {
    const o = wavyOffset(t);
    expect(o.lat).toBeCloseTo(lat, 10);
    expect(o.lng).toBeCloseTo(lng, 10);
  });
});

describe('address row', () => {
  it('shows the answer for the current target only', async () => {
    const { card, lookups } = setup();
    expect(card.getState().address).toEqual({ status: 'loading' });
    const other = { lat: 1, lng: 2 };
    card.getState().setTarget(other);
    lookups[1].answer.resolve({ address: 'Second Street' });
    lookups[0].answer.resolve({ address: 'First Street' });
    await flush();
    expect(lookups.map((l) => [l.lat, l.lng])).toEqual([[NEAR.lat, NEAR.lng], [1, 2]]);
    expect(card.getState().address).toEqual({ status: 'found', text: 'Second Street' });
  });

  it.each([
    ['nothing found', (l: any) => l.answer.resolve(null)],
    ['a failed lookup', (l: any) => l.answer.reject(new Error('offline'))],
    ['an empty address', (l: any) => l.answer.resolve({ address: '' })],
  ])('%s reads as unknown', async (_n, settle) => {
    const { card, lookups } = setup();
    settle(lookups[0]);
    await flush();
    expect(card.getState().address).toEqual({ status: 'unknown' });
  });

  it('an answer after the card closed changes nothing', async () => {
    const { card, lookups } = setup();
    card.getState().dispose();
    lookups[0].answer.resolve({ address: 'Late' });
    await flush();
    expect(card.getState().address).toEqual({ status: 'loading' });
  });
});

describe('bookmark toggle and copy', () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] }));
  afterEach(() => vi.useRealTimers());

  it.each([
    ['while loading: the coordinates', undefined, '39.917690, 116.407400'],
    ['found: the address', { address: 'Tiananmen' }, 'Tiananmen'],
    ['not found: the unknown text', null, 'Unknown address'],
  ])('names a new bookmark %s', async (_n, answer, name) => {
    const { card, lookups, toggle } = setup();
    if (answer !== undefined) {
      lookups[0].answer.resolve(answer);
      await vi.waitFor(() => expect(card.getState().address.status).not.toBe('loading'));
    }
    card.getState().toggleBookmark();
    expect(toggle).toHaveBeenCalledWith(null, NEAR, name);
    expect(card.getState().bookmarkId).toBe('bm-1');
  });

  it('a new target forgets the held id, so the earlier bookmark is never removed', () => {
    const { card, toggle } = setup();
    card.getState().toggleBookmark();
    card.getState().setWavy(true);
    card.getState().setTarget({ lat: 5, lng: 6 });
    expect(card.getState()).toMatchObject({ bookmarkId: null, wavy: true });
    card.getState().toggleBookmark();
    expect(toggle).toHaveBeenLastCalledWith(null, { lat: 5, lng: 6 }, '5.000000, 6.000000');
  });

  it('a bookmark deleted elsewhere no longer counts as held: the next press adds again', () => {
    const { sim, settings } = setup();
    const kept = new Set<string>();
    const toggle = vi.fn<PointBookmarkToggle>((held) => (held ? (kept.delete(held), null) : (kept.add('bm-2'), 'bm-2')));
    const card = createTeleportCard(NEAR, {
      sim, settings, geocoder: { reverseGeocode: () => Promise.resolve(null) }, toggleBookmark: toggle,
      heldBookmarks: { has: (id) => kept.has(id), subscribe: () => () => {} }, unknownAddressText: () => '?',
    });
    card.getState().toggleBookmark();
    expect(card.isBookmarked()).toBe(true);
    kept.clear();
    expect(card.isBookmarked()).toBe(false);
    card.getState().toggleBookmark();
    expect(toggle).toHaveBeenLastCalledWith(null, NEAR, expect.any(String));
    expect(card.isBookmarked()).toBe(true);
  });

  it('copies the coordinates text and shows the check mark for 1000 ms', () => {
    const { card, clipboard } = setup();
    card.getState().copyCoords();
    expect(clipboard.writeText).toHaveBeenCalledWith('39.917690, 116.407400');
    expect(card.getState().copied).toBe(true);
    vi.advanceTimersByTime(600);
    card.getState().copyCoords();
    vi.advanceTimersByTime(999);
    expect(card.getState().copied).toBe(true);
    vi.advanceTimersByTime(1);
    expect(card.getState().copied).toBe(false);
  });

  it('a refused clipboard is ignored', async () => {
    const { card, clipboard } = setup();
    clipboard.writeText.mockRejectedValueOnce(new Error('denied'));
    card.getState().copyCoords();
    expect(card.getState().copied).toBe(true);
  });
});
