// A steady tick for movement loops while the page is hidden: timers in a
// dedicated worker are not throttled with the page's.
const scope = self as unknown as {
  onmessage: ((event: MessageEvent<{ interval?: number; stop?: true }>) => void) | null;
  postMessage(message: 0): void;
};

let timer: ReturnType<typeof setInterval> | undefined;

scope.onmessage = ({ data }) => {
  clearInterval(timer);
  timer = undefined;
  if (typeof data?.interval === 'number') timer = setInterval(() => scope.postMessage(0), data.interval);
};
