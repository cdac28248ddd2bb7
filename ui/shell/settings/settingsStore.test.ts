import { describe, expect, it, vi } from 'vitest';
import { createSettingsStore, DEFAULT_COOLDOWN, defaultSettings, PANEL_KEYS, panelValueText, UNREADABLE_COPY_KEY, type SettingsDeps } from './settingsStore';

const KEY = 'gps_settings';

function memoryStorage(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  return {
    data,
    getItem: vi.fn((k: string) => data.get(k) ?? null),
    setItem: vi.fn((k: string, v: string) => void data.set(k, v)),
    removeItem: vi.fn((k: string) => void data.delete(k)),
  };
}

function setup(stored?: string | Record<string, unknown>, extra: Partial<SettingsDeps> = {}) {
  const storage = memoryStorage(stored === undefined ? {} : { [KEY]: typeof stored === 'string' ? stored : JSON.stringify(stored) });
  const applyTheme = vi.fn();
  const changeLanguage = vi.fn();
  const warn = vi.fn();
  const store = createSettingsStore({ storage, applyTheme, changeLanguage, log: { warn }, ...extra });
  const record = () => JSON.parse(storage.data.get(KEY) ?? 'null');
  return { store, storage, applyTheme, changeLanguage, warn, record };
}

describe('loading', () => {
  it('a missing record gives the defaults and applies "system"', () => {
    const { store, applyTheme, storage } = setup();
    expect(store.getState()).toMatchObject({ ...defaultSettings(), isOpen: false });
    expect(applyTheme).toHaveBeenCalledWith('system');
    expect(storage.setItem).not.toHaveBeenCalled();
  });

  it.each(['{not json', '[1,2]', 'null', '"dark"'])('an unreadable record %s gives defaults and is kept aside', (text) => {
    const { store, storage, warn } = setup(text);
    expect(store.getState().theme).toBe('system');
    expect(storage.data.get(UNREADABLE_COPY_KEY)).toBe(text);
    expect(warn).toHaveBeenCalled();
    // The next write no longer destroys the only copy of the user's text.
    store.getState().setDefaultZoom(5);
    expect(storage.data.get(UNREADABLE_COPY_KEY)).toBe(text);
  });

  it('overlays each group one level deep and keeps present false/0 values', () => {
    const { store, applyTheme } = setup({
      theme: 'sepia',
      language: 'ar',
      defaultZoom: 0,
      restoreLastPosition: false,
      cooldown: { enabled: false, skipWarningMutedUntil: 42 },
      route: { speed: 9, extra: 'kept' },
      multiRoute: 'broken',
      joystick: null,
    });
    const s = store.getState();
    expect(s.theme).toBe('sepia');
    expect(applyTheme).toHaveBeenCalledWith('sepia');
    expect(s.language).toBe('ar');
    expect(s.defaultZoom).toBe(0);
    expect(s.restoreLastPosition).toBe(false);
    expect(s.cooldown).toEqual({ ...DEFAULT_COOLDOWN, enabled: false, skipWarningMutedUntil: 42 });
    expect(s.route).toMatchObject({ speed: 9, directionsProfile: 'driving', loopCount: 1, extra: 'kept' });
    expect(s.multiRoute).toEqual(defaultSettings().multiRoute);
    expect(s.joystick).toEqual(defaultSettings().joystick);
  });

  it('an older cooldown group without continueWarningMutedUntil gets the default for it', () => {
    const { continueWarningMutedUntil: _dropped, ...old } = { ...DEFAULT_COOLDOWN, gameWarning: false, gameWarningMutedUntil: 7 };
    const { store } = setup({ cooldown: old });
    expect(store.getState().cooldown).toEqual({ ...DEFAULT_COOLDOWN, gameWarning: false, gameWarningMutedUntil: 7 });
  });

  it('a member of the wrong type takes its default and the rest of the record is kept', () => {
    const { store, storage } = setup({
      theme: 7,
      language: ['de'],
      defaultCenter: { lat: 95, lng: 2 },
      defaultZoom: '13',
      restoreLastPosition: 'yes',
      cooldown: { enabled: false, gameWarningMutedUntil: 'next week', skipWarningMutedUntil: 42 },
      route: { speed: 'fast', loopCount: 2.5, loopMode: 'spiral', directionsProfile: 'walking' },
      multiRoute: { realisticMode: 1, loopCount: 3 },
      joystick: { size: null, speed: 2 },
    });
    const d = defaultSettings();
    expect(store.getState()).toMatchObject({
      theme: 'system',
      language: 'en',
      defaultCenter: d.defaultCenter,
      defaultZoom: 13,
      restoreLastPosition: false,
      cooldown: { ...DEFAULT_COOLDOWN, enabled: false, skipWarningMutedUntil: 42 },
      route: { ...d.route, directionsProfile: 'walking' },
      multiRoute: { ...d.multiRoute, loopCount: 3 },
      joystick: { ...d.joystick, speed: 2 },
    });
    expect(storage.data.has(UNREADABLE_COPY_KEY)).toBe(false);
  });

  it('a stored default centre across the date line is read wrapped', () => {
    expect(setup({ defaultCenter: { lat: 10, lng: 190 } }).store.getState().defaultCenter).toEqual({ lat: 10, lng: -170 });
  });

  it.each([['xx', 'en'], [null, 'en'], ['th', 'th']])('stored language %s loads as %s', (language, expected) => {
    expect(setup({ language }).store.getState().language).toBe(expected);
  });
});

describe('writing', () => {
  it('writes the whole record in member order after every change', () => {
    const { store, storage } = setup({ route: { speed: 3 } });
    store.getState().updateCooldown({ gameWarning: false });
    const text = storage.data.get(KEY)!;
    expect(Object.keys(JSON.parse(text))).toEqual([
      'theme', 'language', 'defaultCenter', 'defaultZoom', 'restoreLastPosition', 'cooldown', 'route', 'multiRoute', 'joystick',
    ]);
    expect(JSON.parse(text)).toMatchObject({ cooldown: { gameWarning: false, enabled: true }, route: { speed: 3, loopMode: 'roundTrip' } });
  });

  it.each([
    ['setDefaultCenter', (s: any) => s.setDefaultCenter({ lat: 1, lng: 2 }), { defaultCenter: { lat: 1, lng: 2 } }],
    ['setDefaultZoom', (s: any) => s.setDefaultZoom(7), { defaultZoom: 7 }],
    ['setRestoreLastPosition', (s: any) => s.setRestoreLastPosition(true), { restoreLastPosition: true }],
    ['updateRoute', (s: any) => s.updateRoute({ loopCount: 5 }), { route: { loopCount: 5, speed: 1.4 } }],
    ['updateMultiRoute', (s: any) => s.updateMultiRoute({ loopMode: 'circular' }), { multiRoute: { loopMode: 'circular', loopCount: 1 } }],
    ['updateJoystick', (s: any) => s.updateJoystick({ size: 160 }), { joystick: { size: 160, rotationSensitivity: 1 } }],
  ])('%s sets and writes', (_n, act, expected) => {
    const { store, record } = setup();
    act(store.getState());
    expect(store.getState()).toMatchObject(expected);
    expect(record()).toMatchObject(expected);
  });

  it('setTheme writes, then applies the theme', () => {
    const { store, applyTheme, storage } = setup();
    applyTheme.mockImplementation(() => expect(JSON.parse(storage.data.get(KEY)!).theme).toBe('dark'));
    store.getState().setTheme('dark');
    expect(applyTheme).toHaveBeenLastCalledWith('dark');
  });

  it.each([['system', 'en'], ['ar', 'ar'], ['zz', 'en']])('setLanguage(%s) stores %s and switches to it', (code, expected) => {
    const { store, changeLanguage, record } = setup({ language: 'ja' });
    store.getState().setLanguage(code);
    expect(record().language).toBe(expected);
    expect(changeLanguage).toHaveBeenCalledWith(expected);
  });

  it('resetCooldown restores the cooldown defaults and writes', () => {
    const { store, record } = setup({ cooldown: { enabled: false } });
    store.getState().resetCooldown();
    expect(record().cooldown).toEqual(DEFAULT_COOLDOWN);
  });

  it('open/close touch only isOpen and write nothing', () => {
    const { store, storage } = setup();
    store.getState().openSettings();
    expect(store.getState().isOpen).toBe(true);
    store.getState().closeSettings();
    expect(store.getState().isOpen).toBe(false);
    expect(storage.setItem).not.toHaveBeenCalled();
  });

  it('a refused write never throws: the change stands and a console line says so', () => {
    const { store, warn } = setup(undefined, {
      storage: {
        getItem: () => null,
        setItem: () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); },
        removeItem: () => {},
      },
    });
    expect(() => store.getState().setTheme('light')).not.toThrow();
    expect(store.getState().theme).toBe('light');
    expect(warn).toHaveBeenCalledWith('[Settings] preference not saved:', 'The quota has been exceeded.');
  });
});

describe('resetAll', () => {
  it('removes the record, restores fresh defaults, applies "system" and English; the next change writes all defaults', () => {
    const { store, storage, applyTheme, changeLanguage, record } = setup({ theme: 'dark', language: 'ar', cooldown: { enabled: false } });
    store.getState().openSettings();
    store.getState().resetAll();
    expect(storage.data.has(KEY)).toBe(false);
    expect(store.getState()).toMatchObject(defaultSettings());
    expect(applyTheme).toHaveBeenLastCalledWith('system');
    expect(changeLanguage).toHaveBeenLastCalledWith('en');
    store.getState().updateJoystick({});
    expect(record()).toEqual(defaultSettings());
    // Fresh copies: editing the store's group never touches the shared defaults.
    store.getState().updateCooldown({ enabled: false });
    expect(DEFAULT_COOLDOWN.enabled).toBe(true);
  });
});

describe('panel values', () => {
  it('a panel without its own key starts from the preference; its own value wins once stored', () => {
    const { store, storage } = setup({ route: { speed: 8.5, loopMode: 'circular' }, joystick: { speed: 3 } });
    expect(panelValueText('route_speed', store, storage)).toBe('8.5');
    expect(panelValueText('route_loop_mode', store, storage)).toBe('circular');
    expect(panelValueText('joystick_speed', store, storage)).toBe('3');
    storage.data.set('route_speed', '2');
    store.getState().updateRoute({ speed: 20 });
    expect(panelValueText('route_speed', store, storage)).toBe('2');
  });

  it('resetAll forgets every panel key, so panels start from the defaults again', () => {
    const { store, storage } = setup({ route: { speed: 8 } });
    for (const key of PANEL_KEYS) storage.data.set(key, '5');
    storage.data.set('pinshift-bookmarks', '[]');
    store.getState().resetAll();
    expect(PANEL_KEYS.filter((k) => storage.data.has(k))).toEqual([]);
    expect(storage.data.has('pinshift-bookmarks')).toBe(true);
    expect(panelValueText('route_speed', store, storage)).toBe('1.4');
    expect(panelValueText('multi_route_realistic', store, storage)).toBe('false');
  });
});
