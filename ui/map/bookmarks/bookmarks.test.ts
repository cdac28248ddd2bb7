import { describe, expect, it, vi } from 'vitest';
import { createSimulationStore } from '../../simulation/simulationStore';
import { BOOKMARKS_KEY, createBookmarkRepository, UNREADABLE_KEY } from './bookmarkRepository';
import { completeRecord, contentEqual, coordinateSummary, filterBookmarks } from './bookmarkRules';
import { createBookmarkStore } from './bookmarkStore';
import { loadBookmark } from './loadBookmark';
import { toggleSinglePoint } from './toggle';
import type { Bookmark } from './types';

const P = (lat: number, lng: number) => ({ lat, lng });

/** localStorage stand-in that can be made to refuse writes. */
function memoryStorage(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  let full = false;
  return {
    data,
    fill: (on: boolean) => void (full = on),
    getItem: (k: string) => data.get(k) ?? null,
    setItem: (k: string, v: string) => {
      if (full) throw new DOMException('quota', 'QuotaExceededError');
      data.set(k, v);
    },
  };
}

const ids = () => {
  let n = 0;
  return () => `00000000-0000-4000-8000-00000000000${++n}`;
};

function setup(initial: Record<string, string> = {}) {
  const storage = memoryStorage(initial);
  const store = createBookmarkStore({ repository: createBookmarkRepository(storage), now: () => 1700000000000, uuid: ids(), log: { warn: vi.fn() } });
  const stored = () => JSON.parse(storage.data.get(BOOKMARKS_KEY) ?? 'null');
  return { storage, store, s: () => store.getState(), stored };
}

describe('records', () => {
  it('a first bookmark creates the key with one record: producer fields in order, then id and createdAt', () => {
    const t = setup();
    const id = t.s().addBookmark({ point: P(1, 2), name: 'Here', type: 'teleport' } as never);
    expect(t.storage.data.get(BOOKMARKS_KEY)).toBe(
      `[{"type":"teleport","name":"Here","point":{"lat":1,"lng":2},"id":"${id}","createdAt":1700000000000}]`,
    );
    expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  });

  it('a real id is a random version-4 UUID', () => {
    const store = createBookmarkStore({ repository: createBookmarkRepository(memoryStorage()) });
    const a = store.getState().addBookmark({ type: 'teleport', name: 'a', point: P(0, 0) });
    const b = store.getState().addBookmark({ type: 'teleport', name: 'b', point: P(0, 0) });
    expect(a).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(a).not.toBe(b);
  });

  it('fields without a value are left out; a route keeps its planning flag', () => {
    const r = completeRecord({ type: 'route', name: 'A', startName: 'A', endName: undefined, routeStart: P(1, 1), routeEnd: P(2, 2), routePlanning: false }, 'id', 5);
    expect(Object.keys(r)).toEqual(['type', 'name', 'startName', 'routeStart', 'routeEnd', 'routePlanning', 'id', 'createdAt']);
  });

  it.each([
    ['teleport at the 7th decimal', { type: 'teleport', point: P(1.0000001, 2) }, { type: 'teleport', point: P(1.0000004, 2) }, true],
    ['teleport at the 6th decimal', { type: 'teleport', point: P(1.000001, 2) }, { type: 'teleport', point: P(1.000002, 2) }, false],
    ['other type', { type: 'teleport', point: P(1, 2) }, { type: 'multiTeleport', points: [P(1, 2)] }, false],
    ['same path', { type: 'multiRoute', points: [P(1, 2), P(3, 4)] }, { type: 'multiRoute', points: [P(1, 2), P(3, 4)] }, true],
    ['path of another length', { type: 'multiRoute', points: [P(1, 2)] }, { type: 'multiRoute', points: [P(1, 2), P(3, 4)] }, false],
    ['route, other end', { type: 'route', routeStart: P(1, 2), routeEnd: P(3, 4) }, { type: 'route', routeStart: P(1, 2), routeEnd: P(3, 5) }, false],
    ['record missing its point', { type: 'teleport' }, { type: 'teleport', point: P(1, 2) }, false],
  ] as const)('content equality: %s', (_, a, b, equal) => {
    expect(contentEqual(a as never, b as never)).toBe(equal);
  });

  it.each([
    [{ type: 'teleport', point: P(39.9042, 116.4074) }, '39.904200, 116.407400'],
    [{ type: 'multiRoute', points: [P(1, 2)] }, '1.000000, 2.000000'],
    [{ type: 'multiTeleport', points: [P(1, 2), P(5, 6), P(3, 4)] }, '1.000000, 2.000000 → 3.000000, 4.000000'],
    [{ type: 'route', routeStart: P(1, 2), routeEnd: P(3, 4) }, '1.000000, 2.000000 → 3.000000, 4.000000'],
    [{ type: 'route', routeStart: P(1, 2) }, ''],
  ] as const)('summary %#', (b, text) => {
    expect(coordinateSummary(b as never)).toBe(text);
  });

  it('filter: chip first, then name or summary containing the text, case-insensitively, in stored order', () => {
    const list = [
      { type: 'teleport', name: 'Café', point: P(48.85, 2.35), id: '1', createdAt: 3 },
      { type: 'route', name: 'walk', routeStart: P(48.8, 2), routeEnd: P(1, 1), id: '2', createdAt: 2 },
      { type: 'teleport', name: 'WALK home', point: P(10, 10), id: '3', createdAt: 1 },
    ] as Bookmark[];
    expect(filterBookmarks(list, 'all', '').map((b) => b.id)).toEqual(['1', '2', '3']);
    expect(filterBookmarks(list, 'all', 'Walk').map((b) => b.id)).toEqual(['2', '3']);
    expect(filterBookmarks(list, 'all', '48.8').map((b) => b.id)).toEqual(['1', '2']);
    expect(filterBookmarks(list, 'teleport', 'walk').map((b) => b.id)).toEqual(['3']);
  });
});

describe('repository and store', () => {
  const seed = [
    { type: 'teleport', name: 'b', point: P(2, 2), id: 'b', createdAt: 2, extra: 'kept' },
    { type: 'teleport', name: 'a', point: P(1, 1), id: 'a', createdAt: 1 },
  ];

  it('every operation rereads storage, so changes made elsewhere survive; rename keeps the position', () => {
    const t = setup({ [BOOKMARKS_KEY]: JSON.stringify(seed) });
    expect(t.s().bookmarks.map((b) => b.id)).toEqual(['b', 'a']);
    t.storage.data.set(BOOKMARKS_KEY, JSON.stringify([{ type: 'teleport', name: 'x', point: P(9, 9), id: 'x', createdAt: 9 }, ...seed]));
    t.s().renameBookmark('a', '  new  ');
    t.s().renameBookmark('b', '   ');
    expect(t.stored().map((b: Bookmark) => [b.id, b.name])).toEqual([['x', 'x'], ['b', 'b'], ['a', 'new']]);
    expect(t.stored()[1].extra).toBe('kept');
    expect(t.s().bookmarks.map((b) => [b.id, b.name])).toEqual([['b', 'b'], ['a', 'new']]);

    t.s().removeMany(['x', 'a']);
    expect(t.stored().map((b: Bookmark) => b.id)).toEqual(['b']);
    t.s().clearAll();
    expect(t.stored()).toEqual([]);
    expect(t.s().bookmarks).toEqual([]);
  });

  it('findExisting gives the newest record of the same content', () => {
    const t = setup({ [BOOKMARKS_KEY]: JSON.stringify([{ ...seed[1], id: 'newer' }, ...seed]) });
    expect(t.s().findExisting({ type: 'teleport', point: P(1.0000001, 1) })).toBe('newer');
    expect(t.s().findExisting({ type: 'teleport', point: P(3, 3) })).toBeNull();
  });

  it.each([['{not json'], ['{"a":1}']])('an unreadable value (%s) reads as empty and is kept aside by the next write', (text) => {
    const t = setup({ [BOOKMARKS_KEY]: text });
    expect(t.s().bookmarks).toEqual([]);
    t.s().addBookmark({ type: 'teleport', name: 'n', point: P(1, 1) });
    expect(t.storage.data.get(UNREADABLE_KEY)).toBe(text);
    expect(t.stored()).toHaveLength(1);
  });

  it('each stored bookmark is checked member by member; what had to change is kept aside by the next write', () => {
    const stored = [
      { type: 'teleport', name: 'ok', point: P(48.85, 2.35), id: 'ok', createdAt: 5 },
      { type: 'teleport', name: 'north of the pole', point: P(95, 2), id: 'pole', createdAt: 4 },
      { type: 'multiTeleport', name: 7, points: [P(1, 1), { lat: 'x', lng: 1 }], id: 'multi', createdAt: 'today' },
      { type: 'route', name: 'dateline', routeStart: P(10, 190), routeEnd: P(11, 1), routePlanning: 'yes', id: 'route', createdAt: 3 },
      { type: 'joystick', name: 'unknown type', id: 'odd', createdAt: 2 },
      { type: 'teleport', name: 'no id', point: P(1, 1), createdAt: 1 },
      'not a bookmark',
    ];
    const text = JSON.stringify(stored);
    const t = setup({ [BOOKMARKS_KEY]: text });
    expect(t.s().bookmarks).toEqual([
      stored[0],
      { type: 'teleport', name: 'north of the pole', id: 'pole', createdAt: 4 },
      { type: 'multiTeleport', name: '', id: 'multi', createdAt: 0 },
      { type: 'route', name: 'dateline', routeStart: P(10, -170), routeEnd: P(11, 1), id: 'route', createdAt: 3 },
    ]);
    t.s().renameBookmark('ok', 'renamed');
    expect(t.storage.data.get(UNREADABLE_KEY)).toBe(text);
    expect(t.stored().map((b: Bookmark) => b.id)).toEqual(['ok', 'pole', 'multi', 'route']);
  });

  it('a broken point is never loaded or sent', async () => {
    const sim = createSimulationStore();
    const t = setup({ [BOOKMARKS_KEY]: JSON.stringify([{ type: 'teleport', name: 'x', point: P(95, 2), id: 'x', createdAt: 1 }]) });
    const before = sim.getState().teleportTarget;
    await loadBookmark(t.s().bookmarks[0], { sim, confirm: async () => true, stopMessage: '' });
    expect(sim.getState().teleportTarget).toBe(before);
  });

  it('a refused write keeps the list in memory and says so; the next accepted write stores that list', () => {
    const t = setup({ [BOOKMARKS_KEY]: JSON.stringify(seed) });
    t.storage.fill(true);
    t.s().addBookmark({ type: 'teleport', name: 'new', point: P(5, 5) });
    expect(t.s().unsaved).toBe(true);
    expect(t.s().bookmarks.map((b) => b.name)).toEqual(['new', 'b', 'a']);
    expect(t.stored()).toHaveLength(2);

    t.storage.fill(false);
    t.s().removeBookmark('a');
    expect(t.s().unsaved).toBe(false);
    expect(t.stored().map((b: Bookmark) => b.name)).toEqual(['new', 'b']);
  });

  it('an unreadable value is not replaced when it cannot be kept aside', () => {
    const t = setup({ [BOOKMARKS_KEY]: 'garbage' });
    t.storage.fill(true);
    t.s().addBookmark({ type: 'teleport', name: 'n', point: P(1, 1) });
    expect(t.storage.data.get(BOOKMARKS_KEY)).toBe('garbage');
    expect(t.s().unsaved).toBe(true);
  });
});

describe('single-point toggle', () => {
  it('adds, removes what it holds, and adopts an existing bookmark of the same place', () => {
    const t = setup();
    const held = toggleSinglePoint(t.s(), null, P(1, 2), 'Spot');
    expect(t.s().bookmarks).toMatchObject([{ type: 'teleport', name: 'Spot', point: P(1, 2), id: held }]);
    expect(toggleSinglePoint(t.s(), held, P(1, 2), 'Spot')).toBeNull();
    expect(t.s().bookmarks).toEqual([]);

    const existing = t.s().addBookmark({ type: 'teleport', name: 'Old', point: P(1.0000001, 2) });
    expect(toggleSinglePoint(t.s(), null, P(1, 2), 'Spot')).toBe(existing);
    expect(t.s().bookmarks).toHaveLength(1);
  });
});

describe('loading a bookmark', () => {
  const sim = () => createSimulationStore({ isDarkTheme: () => false });
  const base = { id: 'i', createdAt: 1, name: 'n' };

  it('a route: planning flag stored, position at the start, end as target, camera at the start', async () => {
    const s = sim();
    const storage = memoryStorage();
    s.getState().update({ isMultiTeleportNavigating: true });
    const confirm = vi.fn(async () => true);
    const b = { ...base, type: 'route', routeStart: P(1, 2), routeEnd: P(3, 4), routePlanning: true } as Bookmark;
    expect(await loadBookmark(b, { sim: s, confirm, stopMessage: 'Stop?', storage })).toBe(true);
    expect(confirm).toHaveBeenCalledWith('Stop?');
    expect(storage.data.get('route_planning')).toBe('true');
    expect(s.getState()).toMatchObject({
      mode: 'route',
      isMultiTeleportNavigating: false,
      routeStartPoint: P(1, 2),
      routeEndPoint: P(3, 4),
      teleportTarget: P(3, 4),
      map: { simulatedMarker: P(1, 2), center: P(1, 2) },
    });
  });

  it('Cancel on the question changes nothing', async () => {
    const s = sim();
    s.getState().update({ isRouteSimulating: true });
    const b = { ...base, type: 'teleport', point: P(5, 5) } as Bookmark;
    expect(await loadBookmark(b, { sim: s, confirm: async () => false, stopMessage: '' })).toBe(false);
    expect(s.getState()).toMatchObject({ mode: 'teleport', teleportTarget: null });
  });

  it('point lists replace the way-points; a record missing its fields changes nothing', async () => {
    const s = sim();
    s.getState().setMode('multiRoute');
    s.getState().addRoutePoint(P(9, 9));
    const list = { ...base, type: 'multiTeleport', points: [P(1, 1), P(2, 2)] } as Bookmark;
    await loadBookmark(list, { sim: s, confirm: async () => true, stopMessage: '' });
    expect(s.getState()).toMatchObject({ mode: 'multiTeleport', routePoints: [P(1, 1), P(2, 2)], map: { center: P(1, 1) } });
    const before = s.getState();
    await loadBookmark({ ...base, type: 'route', routeStart: P(1, 1) } as Bookmark, { sim: s, confirm: async () => true, stopMessage: '' });
    expect(s.getState()).toBe(before);
  });
});
