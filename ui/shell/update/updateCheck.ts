import { createStore, type StoreApi } from 'zustand/vanilla';
import type { VersionCheckResult } from './appVersion';

export type UpdateState = 'checking' | 'latest' | 'available' | 'error';

export interface UpdateCheckState {
  state: UpdateState;
  /** The last answer; empty while checking or after an error. */
  data: VersionCheckResult;
  /** Starts a fresh check (on opening and on "Retry"). */
  run(): void;
  /** The dialog went away: a check still in flight is discarded. */
  dispose(): void;
}

export type UpdateCheckStore = StoreApi<UpdateCheckState>;

export interface UpdateCheckDeps {
  check(): Promise<VersionCheckResult>;
  log?: Pick<Console, 'error'>;
}

/** Required: an available update marked `forceUpdate` that has somewhere to download from. */
export function isUpdateRequired(state: UpdateState, data: VersionCheckResult): boolean {
  return state === 'available' && data.forceUpdate === true && !!data.downloadUrl;
}

export function createUpdateCheck({ check, log = console }: UpdateCheckDeps): UpdateCheckStore {
  let generation = 0;
  return createStore<UpdateCheckState>()((set) => ({
    state: 'checking',
    data: {},
    run() {
      const mine = ++generation;
      set({ state: 'checking', data: {} });
      check().then(
        (data) => {
          if (mine !== generation) return;
          const result = data ?? {};
          set({ state: result.updateAvailable === true ? 'available' : 'latest', data: result });
        },
        (err) => {
          if (mine !== generation) return;
          log.error('[Update] check failed:', err);
          set({ state: 'error', data: {} });
        },
      );
    },
    dispose() {
      generation += 1;
    },
  }));
}
