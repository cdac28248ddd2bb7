import { createStore, type Mutate, type StoreApi } from 'zustand/vanilla';
import { subscribeWithSelector } from 'zustand/middleware';
import { resolveLanguage, type LanguageCode } from '../i18n/languages';
import {
  asBoolean,
  asInteger,
  asNumber,
  asOneOf,
  asPoint,
  asString,
  isPlainObject,
  keepAside,
  parseStored,
  readMembers,
  readText,
  unreadableKey,
  type MemberReaders,
} from '../storage/stored';
import { SETTINGS_STORAGE_KEY } from './storedLanguage';

export type ThemeValue = 'system' | 'light' | 'dark';

export interface CooldownSettings {
  enabled: boolean;
  gameWarning: boolean;
  gameWarningMutedUntil: number;
  skipWarning: boolean;
  skipWarningMutedUntil: number;
  continueWarning: boolean;
  continueWarningMutedUntil: number;
}

export type DirectionsProfile = 'driving' | 'walking' | 'cycling';
export type LoopMode = 'roundTrip' | 'circular';

export interface RouteSettings {
  speed: number;
  directionsProfile: DirectionsProfile;
  realisticMode: boolean;
  routePlanning: boolean;
  loopCount: number;
  loopMode: LoopMode;
}

export interface MultiRouteSettings {
  speed: number;
  realisticMode: boolean;
  loopCount: number;
  loopMode: LoopMode;
}

export interface JoystickSettings {
  speed: number;
  rotationSensitivity: number;
  size: number;
}

/** The persisted record, member order as written. */
export interface SettingsRecord {
  /** Stored text is only checked to be text on load, so it may hold another value. */
  theme: ThemeValue;
  language: LanguageCode;
  defaultCenter: { lat: number; lng: number };
  defaultZoom: number;
  restoreLastPosition: boolean;
  cooldown: CooldownSettings;
  route: RouteSettings;
  multiRoute: MultiRouteSettings;
  joystick: JoystickSettings;
}

export interface SettingsActions {
  setTheme(theme: ThemeValue): void;
  /** "system" means English; unsupported codes become English too. */
  setLanguage(code: LanguageCode | 'system' | (string & {})): void;
  setDefaultCenter(p: { lat: number; lng: number }): void;
  setDefaultZoom(zoom: number): void;
  setRestoreLastPosition(value: boolean): void;
  updateCooldown(patch: Partial<CooldownSettings>): void;
  updateRoute(patch: Partial<RouteSettings>): void;
  updateMultiRoute(patch: Partial<MultiRouteSettings>): void;
  updateJoystick(patch: Partial<JoystickSettings>): void;
  resetCooldown(): void;
  /** Drops the stored record; it is written again only at the next change. */
  resetAll(): void;
  openSettings(): void;
  closeSettings(): void;
}

export type SettingsState = SettingsRecord & { isOpen: boolean } & SettingsActions;

export type SettingsStore = Mutate<StoreApi<SettingsState>, [['zustand/subscribeWithSelector', never]]>;

export const DEFAULT_COOLDOWN: Readonly<CooldownSettings> = Object.freeze({
  enabled: true,
  gameWarning: true,
  gameWarningMutedUntil: 0,
  skipWarning: true,
  skipWarningMutedUntil: 0,
  continueWarning: true,
  continueWarningMutedUntil: 0,
});

export const DEFAULT_ROUTE: Readonly<RouteSettings> = Object.freeze({
  speed: 1.4,
  directionsProfile: 'driving',
  realisticMode: false,
  routePlanning: true,
  loopCount: 1,
  loopMode: 'roundTrip',
});

export const DEFAULT_MULTI_ROUTE: Readonly<MultiRouteSettings> = Object.freeze({
  speed: 1.4,
  realisticMode: false,
  loopCount: 1,
  loopMode: 'roundTrip',
});

export const DEFAULT_JOYSTICK: Readonly<JoystickSettings> = Object.freeze({
  speed: 1.4,
  rotationSensitivity: 1,
  size: 130,
});

export function defaultSettings(): SettingsRecord {
  return {
    theme: 'system',
    language: 'en',
    defaultCenter: { lat: 39.9042, lng: 116.4074 },
    defaultZoom: 13,
    restoreLastPosition: false,
    cooldown: { ...DEFAULT_COOLDOWN },
    route: { ...DEFAULT_ROUTE },
    multiRoute: { ...DEFAULT_MULTI_ROUTE },
    joystick: { ...DEFAULT_JOYSTICK },
  };
}

/** Where an unreadable record's text is kept, so the next write does not destroy the user's only copy. */
export const UNREADABLE_COPY_KEY = unreadableKey(SETTINGS_STORAGE_KEY);

export interface SettingsDeps {
  storage?: Pick<Storage, 'getItem' | 'setItem' | 'removeItem'> | null;
  /** The shell's theme applier; called at load and on every theme change. */
  applyTheme(theme: ThemeValue): void;
  /** Switches the localisation's active language. */
  changeLanguage(code: LanguageCode): void | Promise<void>;
  log?: Pick<Console, 'warn'>;
}

// DOMException is not always an Error subclass (jsdom, older engines).
const messageOf = (err: unknown) =>
  typeof err === 'object' && err !== null && 'message' in err ? String((err as { message: unknown }).message) : String(err);

const COOLDOWN_READERS: MemberReaders<CooldownSettings> = {
  enabled: asBoolean,
  gameWarning: asBoolean,
  gameWarningMutedUntil: asNumber,
  skipWarning: asBoolean,
  skipWarningMutedUntil: asNumber,
  continueWarning: asBoolean,
  continueWarningMutedUntil: asNumber,
};
const LOOP_MODES: readonly LoopMode[] = ['roundTrip', 'circular'];
const PROFILES: readonly DirectionsProfile[] = ['driving', 'walking', 'cycling'];
const ROUTE_READERS: MemberReaders<RouteSettings> = {
  speed: asNumber,
  directionsProfile: (v, d) => asOneOf(v, PROFILES, d),
  realisticMode: asBoolean,
  routePlanning: asBoolean,
  loopCount: asInteger,
  loopMode: (v, d) => asOneOf(v, LOOP_MODES, d),
};
const MULTI_ROUTE_READERS: MemberReaders<MultiRouteSettings> = {
  speed: asNumber,
  realisticMode: asBoolean,
  loopCount: asInteger,
  loopMode: (v, d) => asOneOf(v, LOOP_MODES, d),
};
const JOYSTICK_READERS: MemberReaders<JoystickSettings> = {
  speed: asNumber,
  rotationSensitivity: asNumber,
  size: asNumber,
};

/**
 * Read rules of the stored record: each member is type-checked and takes its
 * default when it does not fit; groups are read member by member over their
 * defaults, members this version does not know are kept. The theme is any
 * text (the theme applier decides what an unknown one means).
 */
export function loadSettings(
  storage: SettingsDeps['storage'],
  log: Pick<Console, 'warn'> = console,
): SettingsRecord {
  let stored: Record<string, unknown> = {};
  let text: string | null = null;
  try {
    text = storage?.getItem(SETTINGS_STORAGE_KEY) ?? null;
  } catch (err) {
    log.warn('[Settings] could not read the stored preferences', err);
  }
  if (text != null) {
    const read = parseStored(text);
    if (read.kind === 'value' && isPlainObject(read.value)) stored = read.value;
    else keepUnreadableCopy(storage, text, log);
  }

  const d = defaultSettings();
  return {
    theme: asString(stored.theme, d.theme) as ThemeValue,
    language: resolveLanguage(asString(stored.language, 'en')),
    defaultCenter: asPoint(stored.defaultCenter) ?? d.defaultCenter,
    defaultZoom: asNumber(stored.defaultZoom, d.defaultZoom),
    restoreLastPosition: asBoolean(stored.restoreLastPosition, d.restoreLastPosition),
    cooldown: readMembers(stored.cooldown, d.cooldown, COOLDOWN_READERS),
    route: readMembers(stored.route, d.route, ROUTE_READERS),
    multiRoute: readMembers(stored.multiRoute, d.multiRoute, MULTI_ROUTE_READERS),
    joystick: readMembers(stored.joystick, d.joystick, JOYSTICK_READERS),
  };
}

function keepUnreadableCopy(storage: SettingsDeps['storage'], text: string, log: Pick<Console, 'warn'>) {
  if (keepAside(storage, SETTINGS_STORAGE_KEY, text))
    log.warn(`[Settings] stored preferences are unreadable; defaults in use, old text kept under "${UNREADABLE_COPY_KEY}"`);
  else log.warn('[Settings] stored preferences are unreadable and could not be kept aside');
}

/** The record exactly as written: these members, in this order. */
export function toRecord(s: SettingsRecord): SettingsRecord {
  return {
    theme: s.theme,
    language: s.language,
    defaultCenter: s.defaultCenter,
    defaultZoom: s.defaultZoom,
    restoreLastPosition: s.restoreLastPosition,
    cooldown: s.cooldown,
    route: s.route,
    multiRoute: s.multiRoute,
    joystick: s.joystick,
  };
}

export function createSettingsStore(deps: SettingsDeps): SettingsStore {
  const { storage = null, applyTheme, changeLanguage, log = console } = deps;

  const write = (s: SettingsRecord) => {
    try {
      storage?.setItem(SETTINGS_STORAGE_KEY, JSON.stringify(toRecord(s)));
    } catch (err) {
      // The change stands for this run; only its persistence failed (e.g. quota).
      log.warn('[Settings] preference not saved:', messageOf(err));
    }
  };
  const switchLanguage = (code: LanguageCode) => {
    void Promise.resolve(changeLanguage(code)).catch((err) => log.warn('[Settings] language switch failed', err));
  };

  const initial = loadSettings(storage, log);
  applyTheme(initial.theme);

  const store = createStore<SettingsState>()(
    subscribeWithSelector((set, get) => {
      const change = (patch: Partial<SettingsRecord>) => {
        set(patch);
        write(get());
      };
      return {
        ...initial,
        isOpen: false,
        setTheme(theme) {
          change({ theme });
          applyTheme(theme);
        },
        setLanguage(code) {
          const language = code === 'system' ? 'en' : resolveLanguage(code);
          change({ language });
          switchLanguage(language);
        },
        setDefaultCenter: (p) => change({ defaultCenter: { lat: p.lat, lng: p.lng } }),
        setDefaultZoom: (defaultZoom) => change({ defaultZoom }),
        setRestoreLastPosition: (restoreLastPosition) => change({ restoreLastPosition }),
        updateCooldown: (patch) => change({ cooldown: { ...get().cooldown, ...patch } }),
        updateRoute: (patch) => change({ route: { ...get().route, ...patch } }),
        updateMultiRoute: (patch) => change({ multiRoute: { ...get().multiRoute, ...patch } }),
        updateJoystick: (patch) => change({ joystick: { ...get().joystick, ...patch } }),
        resetCooldown: () => change({ cooldown: { ...DEFAULT_COOLDOWN } }),
        resetAll() {
          for (const key of [SETTINGS_STORAGE_KEY, ...PANEL_KEYS]) {
            try {
              storage?.removeItem(key);
            } catch (err) {
              log.warn(`[Settings] "${key}" could not be removed`, err);
            }
          }
          set(defaultSettings());
          applyTheme('system');
          switchLanguage('en');
        },
        openSettings: () => set({ isOpen: true }),
        closeSettings: () => set({ isOpen: false }),
      };
    }),
  );
  return store;
}

/**
 * The movement panels' own keys and the preference each one starts from. A
 * panel reads its own key first; only while that is absent (first use, or after
 * "Reset All Settings", which removes them all) does the preference apply.
 */
const PANEL_SEEDS = {
  route_speed: (s: SettingsRecord) => s.route.speed,
  route_loop_count: (s: SettingsRecord) => s.route.loopCount,
  route_loop_mode: (s: SettingsRecord) => s.route.loopMode,
  route_realistic: (s: SettingsRecord) => s.route.realisticMode,
  route_planning: (s: SettingsRecord) => s.route.routePlanning,
  multi_route_speed: (s: SettingsRecord) => s.multiRoute.speed,
  multi_route_loop_count: (s: SettingsRecord) => s.multiRoute.loopCount,
  multi_route_loop_mode: (s: SettingsRecord) => s.multiRoute.loopMode,
  multi_route_realistic: (s: SettingsRecord) => s.multiRoute.realisticMode,
  joystick_speed: (s: SettingsRecord) => s.joystick.speed,
} as const;

export type PanelKey = keyof typeof PANEL_SEEDS;
export type PanelValue<K extends PanelKey> = ReturnType<(typeof PANEL_SEEDS)[K]>;

export const PANEL_KEYS = Object.keys(PANEL_SEEDS) as PanelKey[];

/**
 * A panel's stored text under its own key, or, while it has none, the
 * preference as text, so the panel parses both the same way.
 */
export function panelValueText(
  key: PanelKey,
  settings: Pick<SettingsStore, 'getState'>,
  storage: Pick<Storage, 'getItem'> | null,
): string {
  // An unreadable own key counts as absent.
  return readText(storage, key) ?? String(PANEL_SEEDS[key](settings.getState()));
}
