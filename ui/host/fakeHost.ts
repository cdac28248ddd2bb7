import type { CommandArgs, HostAdapter, Unlisten } from './types';

type Answer = unknown | ((args: CommandArgs) => unknown);

export interface FakeHost extends HostAdapter {
  /** Every invoke, in order. */
  calls: Array<{ cmd: string; args: CommandArgs }>;
  /** Answer `cmd` with a value, or with what the function returns (throw to reject). */
  answer(cmd: string, value: Answer): void;
  /** Deliver an event to the listeners, as the host would. */
  emit(name: string, payload: unknown): void;
  listenerCount(name: string): number;
}

/** A host stand-in for unit tests: unknown commands answer null. */
export function createFakeHost(): FakeHost {
  const answers = new Map<string, Answer>();
  const listeners = new Map<string, Set<(p: unknown) => void>>();
  const calls: FakeHost['calls'] = [];
  return {
    calls,
    answer(cmd, value) {
      answers.set(cmd, value);
    },
    async invoke<T>(cmd: string, args: CommandArgs = {}): Promise<T> {
      calls.push({ cmd, args: JSON.parse(JSON.stringify(args)) });
      const a = answers.get(cmd);
      return (typeof a === 'function' ? (a as (x: CommandArgs) => unknown)(args) : (a ?? null)) as T;
    },
    listen<T>(name: string, handler: (payload: T) => void): Unlisten {
      let set = listeners.get(name);
      if (!set) listeners.set(name, (set = new Set()));
      const h = handler as (p: unknown) => void;
      set.add(h);
      return () => set!.delete(h);
    },
    emit(name, payload) {
      for (const h of [...(listeners.get(name) ?? [])]) h(payload);
    },
    listenerCount(name) {
      return listeners.get(name)?.size ?? 0;
    },
  };
}
