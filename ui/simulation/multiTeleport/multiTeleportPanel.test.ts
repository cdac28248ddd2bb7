import { describe, expect, it, vi } from 'vitest';
import { createSettingsStore, type CooldownSettings } from '../../shell/settings/settingsStore';
import { MUTE_MS } from '../cooldown/warnings';
import { createSimulationStore } from '../simulationStore';
import type { LatLng } from '../types';
import { createMultiTeleportPanel, isRowBookmarked, navButtons, type MultiTeleportBookmarks } from './multiTeleportPanel';

const NOW = 1_700_000_000_000;
const S = { lat: 39.9, lng: 116.4 };
const W1 = { lat: 39.9, lng: 116.42 };
const W2 = { lat: 39.92, lng: 116.42 };
const W3 = { lat: 39.94, lng: 116.42 };

function setup(cooldown: Partial<CooldownSettings> = {}, points: LatLng[] = [W1, W2]) {
  const storage = { getItem: () => null, setItem: () => {}, removeItem: () => {} };
  const settings = createSettingsStore({ storage, applyTheme: () => {}, changeLanguage: () => {} });
  settings.getState().updateCooldown(cooldown);
  const sent: LatLng[] = [];
  const sim = createSimulationStore({ now: () => NOW, sendLocation: (p) => sent.push(p) });
  sim.getState().setMode('multiTeleport');
  sim.getState().setSimulatedMarker(S);
  for (const p of points) sim.getState().addRoutePoint(p);
  const saved = new Set<string>();
  let n = 0;
  const bookmarks: MultiTeleportBookmarks = {
    addPath: vi.fn(() => 'path'),
    togglePoint: vi.fn((held: string | null) => {
      if (held) {
        saved.delete(held);
        return null;
      }
      const id = `b${++n}`;
      saved.add(id);
      return id;
    }),
    has: (id) => saved.has(id),
  };
  const confirm = vi.fn(async () => true);
  const exportGpx = vi.fn();
  const panel = createMultiTeleportPanel({ sim, settings, bookmarks, confirm, stopMessage: () => 'Stop?', exportGpx, now: () => NOW });
  const held = (key: 'start' | `p${number}`) => isRowBookmarked(panel.getState(), sim.getState(), key, bookmarks.has);
  return { sim, settings, panel, sent, bookmarks, confirm, exportGpx, held };
}

describe('the continue guard on Start, Next and Previous', () => {
  type Row = [name: string, cooldown: boolean, prefs: Partial<CooldownSettings>, dialog: boolean];
  it.each<Row>([
    ['no cooldown', false, {}, false],
    ['cooldown, warning on', true, {}, true],
    ['cooldown, warning off', true, { continueWarning: false }, false],
    ['cooldown, warning muted', true, { continueWarningMutedUntil: NOW + 1 }, false],
    ['cooldown, a mute that ran out', true, { continueWarningMutedUntil: NOW }, true],
    // The game warning belongs to the teleport card only.
    ['no cooldown, game warning on', false, { gameWarning: true }, false],
  ])('%s', (_n, running, prefs, dialog) => {
    const t = setup(prefs);
    t.panel.getState().start();
    if (running) t.sim.setState({ cooldownEndTime: NOW + 60_000, cooldownTotalSeconds: 60 });
    else t.sim.getState().skipCooldown();
    t.panel.getState().next();
    expect(t.panel.gate.getState().dialog).toBe(dialog ? 'continue' : null);
    if (dialog) {
      // Held back until "Continue".
      expect(t.sim.getState().multiTeleportIndex).toBe(0);
      t.panel.gate.getState().confirm();
    }
    expect(t.sim.getState()).toMatchObject({ multiTeleportIndex: 1, map: { simulatedMarker: W2 } });
    // The jump's own cooldown replaced the running one (or started fresh).
    expect(t.sim.getState().cooldownTotalSeconds).not.toBe(60);
    expect(t.sim.getState().cooldownEndTime).toBeGreaterThan(NOW);
  });

  it('Cancel keeps index, position and cooldown; a checked box mutes the warning for a week', () => {
    const t = setup();
    t.panel.getState().start();
    const before = t.sim.getState();
    t.panel.getState().next();
    t.panel.gate.getState().cancel();
    expect(t.sim.getState()).toBe(before);
    expect(t.sent).toEqual([W1]);

    t.panel.getState().prev();
    t.panel.gate.getState().setSuppress(true);
    t.panel.gate.getState().confirm();
    expect(t.settings.getState().cooldown.continueWarningMutedUntil).toBe(NOW + MUTE_MS);
    expect(t.sim.getState().multiTeleportIndex).toBe(-1);
    // Muted: the next one goes straight through.
    t.panel.getState().next();
    expect(t.panel.gate.getState().dialog).toBeNull();
    expect(t.sent).toEqual([W1, S, W1]);
  });

  it('the dialog closes by itself when the cooldown ends, and the held jump is dropped', () => {
    const t = setup();
    t.panel.getState().start();
    t.panel.getState().next();
    t.sim.getState().skipCooldown();
    expect(t.panel.gate.getState().dialog).toBeNull();
    t.panel.gate.getState().confirm();
    expect(t.sim.getState().multiTeleportIndex).toBe(0);
  });
});

describe('the navigating footer', () => {
  it.each([
    ['at the start point', -1, S, { prev: false, next: true }],
    ['at the first waypoint with a start point', 0, S, { prev: true, next: true }],
    ['at the first waypoint without one', 0, null, { prev: false, next: true }],
    ['at the last waypoint', 2, S, { prev: true, next: false }],
  ])('%s', (_n, index, start, expected) => {
    expect(navButtons({ multiTeleportIndex: index, multiTeleportStartPoint: start, routePoints: [W1, W2, W3] })).toEqual(expected);
  });

  it('× asks first; Cancel goes on navigating, Confirm empties the list where the marker stands', async () => {
    const t = setup();
    t.panel.getState().start();
    t.confirm.mockResolvedValueOnce(false);
    await t.panel.getState().requestStop();
    expect(t.sim.getState().isMultiTeleportNavigating).toBe(true);
    await t.panel.getState().requestStop();
    expect(t.confirm).toHaveBeenCalledWith('Stop?');
    expect(t.sim.getState()).toMatchObject({ isMultiTeleportNavigating: false, routePoints: [], multiTeleportIndex: -1, map: { simulatedMarker: W1 } });
  });
});

describe('rows, bookmarks and export', () => {
  it('a removed row takes its bookmark mark with it; the rows below keep theirs', () => {
    const t = setup({}, [W1, W2, W3]);
    t.panel.getState().toggleRowBookmark('p0', 'one');
    t.panel.getState().toggleRowBookmark('p2', 'three');
    t.panel.getState().remove(0);
    expect(t.sim.getState().routePoints).toEqual([W2, W3]);
    expect([t.held('p0'), t.held('p1')]).toEqual([false, true]);
    // Pressing W2's toggle adds a bookmark for W2, never removes W1's.
    t.panel.getState().toggleRowBookmark('p0', 'two');
    expect(t.bookmarks.togglePoint).toHaveBeenLastCalledWith(null, W2, 'two');
    t.panel.getState().toggleRowBookmark('p1', 'three');
    expect(t.bookmarks.togglePoint).toHaveBeenLastCalledWith('b2', W3, 'three');
    expect(t.held('p1')).toBe(false);
  });

  it('no edits while navigating', () => {
    const t = setup();
    t.panel.getState().start();
    t.panel.getState().remove(0);
    t.panel.getState().toggleRowBookmark('start', 'here');
    expect(t.sim.getState().routePoints).toEqual([W1, W2]);
    expect(t.bookmarks.togglePoint).not.toHaveBeenCalled();
  });

  it('"Bookmark Path" saves once per list: first and last names, the waypoints without the start', () => {
    const t = setup({}, [W1, W2, W3]);
    const nameOf = (p: LatLng) => (p === W1 ? 'First St' : `${p.lat}`);
    t.panel.getState().bookmarkPath(nameOf);
    t.panel.getState().bookmarkPath(nameOf);
    expect(t.bookmarks.addPath).toHaveBeenCalledOnce();
    expect(t.bookmarks.addPath).toHaveBeenCalledWith({ name: 'First St', startName: 'First St', endName: '39.94', points: [W1, W2, W3] });
    t.panel.getState().toggleRowBookmark('start', 'Home');
    t.sim.getState().clearRoutePoints();
    expect(t.panel.getState()).toMatchObject({ pathBookmarked: false, marks: {} });
    t.sim.getState().addRoutePoint(W2);
    t.panel.getState().bookmarkPath(nameOf);
    expect(t.bookmarks.addPath).toHaveBeenLastCalledWith({ name: '39.92', startName: '39.92', points: [W2] });
  });

  it('"Export Path" writes the start row and the waypoints: the position while editing, the start point while navigating', () => {
    const t = setup();
    t.panel.getState().exportPath();
    t.panel.getState().start();
    t.panel.getState().exportPath();
    expect(t.exportGpx.mock.calls).toEqual([[[S, W1, W2]], [[S, W1, W2]]]);
    t.sim.getState().clearRoutePoints();
    t.panel.getState().exportPath();
    expect(t.exportGpx).toHaveBeenCalledTimes(2);
  });
});
