import { useEffect, useRef, useState } from 'react';

/**
 * Counts down from `from` once per second while `running`, then calls `onZero`
 * once. Stopping (running false, or the view going away) clears the timer, so a
 * count never fires after its view has been left; running again starts over.
 */
export function useCountdown(running: boolean, from: number, onZero: () => void): number {
  const [count, setCount] = useState(from);
  const fire = useRef(onZero);
  fire.current = onZero;

  useEffect(() => {
    if (!running) return;
    let left = from;
    setCount(left);
    const id = setInterval(() => {
      left -= 1;
      if (left > 0) return setCount(left);
      clearInterval(id);
      fire.current();
    }, 1000);
    return () => clearInterval(id);
  }, [running, from]);

  return count;
}

/** True once `ms` have passed while `running`; false again as soon as `running` ends. Remount to start over. */
export function useElapsed(running: boolean, ms: number): boolean {
  const [elapsed, setElapsed] = useState(false);
  useEffect(() => {
    if (!running) return;
    const id = setTimeout(() => setElapsed(true), ms);
    return () => {
      clearTimeout(id);
      setElapsed(false);
    };
  }, [running, ms]);
  return running && elapsed;
}
