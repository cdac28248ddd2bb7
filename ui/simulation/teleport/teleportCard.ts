import { createStore, type StoreApi } from 'zustand/vanilla';
import type { SettingsStore } from '../../shell/settings/settingsStore';
import { createWarningGate, type WarningGate } from '../cooldown/warningGate';
import { formatCoords } from '../format';
import { haversineDistance } from '../geo';
import type { SimulationStore } from '../simulationStore';
import type { LatLng } from '../types';
import { wavyPosition } from './wavy';

/** The reverse geocoder's answer: nothing, or a place with its address text. */
export interface AddressLookup {
  reverseGeocode(latitude: number, longitude: number): Promise<{ address: string } | null | undefined>;
}

/**
 * A single-point bookmark toggle: with `heldId` it removes that bookmark,
 * otherwise it adopts an existing bookmark of the point or adds one named
 * `name`. Answers the id the button stands for afterwards.
 */
export type PointBookmarkToggle = (heldId: string | null, point: LatLng, name: string) => string | null;

/** Whether a bookmark still exists: the bookmark panel may delete the one the card holds. */
export interface HeldBookmarks {
  has(id: string): boolean;
  subscribe(listener: () => void): () => void;
}

export type AddressState = { status: 'loading' } | { status: 'found'; text: string } | { status: 'unknown' };

export interface TeleportCardState {
  target: LatLng;
  address: AddressState;
  /** The bookmark the toggle stands for; forgotten when the target moves. */
  bookmarkId: string | null;
  /** The copy button shows its check mark. */
  copied: boolean;
  wavy: boolean;

  /** The map moved the target; the card stays open. */
  setTarget(target: LatLng): void;
  setWavy(on: boolean): void;
  copyCoords(): void;
  toggleBookmark(): void;
  /** "Move Here": the warnings, then the jump. */
  moveHere(): void;
  close(): void;
  /** The card went away: late answers and timers do nothing. */
  dispose(): void;
}

export type TeleportCard = StoreApi<TeleportCardState> & {
  gate: WarningGate;
  /** The toggle shows "Bookmarked": it holds an id whose bookmark still exists. */
  isBookmarked(): boolean;
};

export interface TeleportCardDeps {
  sim: SimulationStore;
  settings: SettingsStore;
  geocoder: AddressLookup;
  toggleBookmark: PointBookmarkToggle;
  heldBookmarks?: HeldBookmarks | null;
  /** The shown text for an address the lookup could not find; a bookmark saved then takes it as its name. */
  unknownAddressText: () => string;
  clipboard?: { writeText(text: string): Promise<unknown> } | null;
  now?: () => number;
}

export const COPY_FEEDBACK_MS = 1000;

/** The jump's length: from the simulated position to the target, 0 without a position. */
export function teleportDistance(from: LatLng | null, target: LatLng): number {
  return from ? haversineDistance(from, target) : 0;
}

export function createTeleportCard(initialTarget: LatLng, deps: TeleportCardDeps): TeleportCard {
  const { sim, settings, geocoder, clipboard = null, now = Date.now, heldBookmarks = null } = deps;
  const isHeld = (id: string | null): id is string => id != null && (heldBookmarks?.has(id) ?? true);
  const gate = createWarningGate({ sim, settings, now });
  let lookup = 0;
  let copyTimer: ReturnType<typeof setTimeout> | undefined;
  let disposed = false;

  const store = createStore<TeleportCardState>()((set, get) => {
    const startLookup = (target: LatLng) => {
      const id = ++lookup;
      const settle = (answer: { address: string } | null | undefined) => {
        if (disposed || id !== lookup) return;
        const text = answer?.address;
        set({ address: text ? { status: 'found', text } : { status: 'unknown' } });
      };
      let answer: ReturnType<AddressLookup['reverseGeocode']>;
      try {
        answer = geocoder.reverseGeocode(target.lat, target.lng);
      } catch {
        answer = Promise.resolve(null);
      }
      answer.then(settle, () => settle(null));
    };

    const move = () => {
      const { target, wavy } = get();
      const distance = teleportDistance(sim.getState().map.simulatedMarker, target);
      const s = sim.getState();
      s.setSimulatedMarker(wavy ? wavyPosition(target, now()) : { ...target });
      s.startCooldown(distance);
      s.setTeleportTarget(null);
    };

    startLookup(initialTarget);

    return {
      target: initialTarget,
      address: { status: 'loading' },
      bookmarkId: null,
      copied: false,
      wavy: false,

      setTarget(target) {
        const old = get().target;
        if (old.lat === target.lat && old.lng === target.lng) return;
        // The held id belongs to the old point: pressing the toggle now must never remove that bookmark.
        set({ target, address: { status: 'loading' }, bookmarkId: null });
        startLookup(target);
      },
      setWavy: (wavy) => set({ wavy }),
      copyCoords() {
        clipboard?.writeText(formatCoords(get().target)).catch(() => {});
        clearTimeout(copyTimer);
        set({ copied: true });
        copyTimer = setTimeout(() => {
          if (!disposed) set({ copied: false });
        }, COPY_FEEDBACK_MS);
      },
      toggleBookmark() {
        const { target, address } = get();
        // An id whose bookmark was deleted elsewhere stands for nothing: this press adds again.
        const bookmarkId = isHeld(get().bookmarkId) ? get().bookmarkId : null;
        const name =
          address.status === 'found' ? address.text : address.status === 'unknown' ? deps.unknownAddressText() : formatCoords(target);
        set({ bookmarkId: deps.toggleBookmark(bookmarkId, target, name) });
      },
      moveHere: () => gate.getState().run(['continue', 'game'], move),
      close: () => sim.getState().setTeleportTarget(null),
      dispose() {
        disposed = true;
        clearTimeout(copyTimer);
        gate.getState().dispose();
      },
    };
  });

  return Object.assign(store, { gate, isBookmarked: () => isHeld(store.getState().bookmarkId) });
}
