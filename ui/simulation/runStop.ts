/**
 * Movement panels with a run under way register how to end it, so that other
 * parts (loading a bookmark) can stop it the way the panel's own Stop does.
 */
export interface ActiveRuns {
  /** Returns the function that takes the registration back. */
  register(stop: () => void): () => void;
  stopAll(): void;
}

export function createActiveRuns(): ActiveRuns {
  const stops = new Set<() => void>();
  return {
    register(stop) {
      const entry = () => stop();
      stops.add(entry);
      return () => stops.delete(entry);
    },
    stopAll() {
      for (const stop of [...stops]) stop();
    },
  };
}

export const activeRuns = createActiveRuns();
