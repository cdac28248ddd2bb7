import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { GENERATE_TIMEOUT, readGenerated } from './generatedFilesForTests';
import { createOfflinePlaces, createWorkerPlaces, type PlacesWorker } from './offlinePlaces';
import type { PlacesReply, PlacesRequest } from './placesWorker';

// The real worker module, run in this thread behind a stand-in for the Worker
// object: messages cross as they would between threads (structured clones, later turns).
const scope: { onmessage: ((event: { data: PlacesRequest }) => void) | null; postMessage(reply: PlacesReply): void } = {
  onmessage: null,
  postMessage: () => {},
};
const fetched: string[] = [];

beforeAll(async () => {
  vi.stubGlobal('self', scope);
  vi.stubGlobal('fetch', async (url: URL) => {
    const file = url.pathname.split('/').pop()!;
    fetched.push(url.href);
    return { ok: true, json: () => readGenerated(file) };
  });
  await import('./placesWorker');
}, GENERATE_TIMEOUT);
afterAll(() => vi.unstubAllGlobals());

function threadWorker(): PlacesWorker & { requests: PlacesRequest[] } {
  const listeners: ((event: MessageEvent<PlacesReply>) => void)[] = [];
  const requests: PlacesRequest[] = [];
  return {
    requests,
    postMessage(request) {
      requests.push(request);
      scope.postMessage = (reply) => setTimeout(() => listeners.forEach((l) => l({ data: structuredClone(reply) } as MessageEvent<PlacesReply>)));
      setTimeout(() => scope.onmessage!({ data: structuredClone(request) }));
    },
    addEventListener(type: string, listener: never) {
      if (type === 'message') listeners.push(listener);
    },
    terminate() {},
  };
}

/** A worker whose script never loads: it reports an error and answers nothing. */
function brokenWorker(): PlacesWorker {
  let onError = () => {};
  return {
    postMessage: () => setTimeout(() => onError()),
    addEventListener(type: string, listener: never) {
      if (type === 'error') onError = listener;
    },
    terminate() {},
  };
}

describe('place lookups in a worker', () => {
  it(
    'answers as the in-thread service does, fetching the files beside the page once',
    async () => {
      const worker = threadWorker();
      const spawn = vi.fn(() => worker);
      const places = createWorkerPlaces(spawn);
      expect(spawn).not.toHaveBeenCalled();
      const [paris, tokyo] = await Promise.all([places.searchPlaces('Paris', { language: 'de' }), places.searchPlaces('東京')]);
      expect(paris[0].place_name).toBe('Paris, Île-de-France, Frankreich');
      expect(tokyo[0].text).toBe('Tokyo');
      await expect(places.reverseGeocode(48.8566, 2.3522)).resolves.toEqual({ address: 'Paris, Île-de-France, France', name: 'Paris' });
      await expect(places.reverseGeocode(30, -40)).resolves.toBeNull();
      expect(spawn).toHaveBeenCalledTimes(1);
      expect(worker.requests.map((r) => r.op)).toEqual(['search', 'search', 'reverse', 'reverse']);
      expect(worker.requests[0].base).toBe(new URL('offline-map/', document.baseURI).href);
      expect(fetched).toEqual([new URL('offline-map/places.json', document.baseURI).href, new URL('offline-map/countries.json', document.baseURI).href]);
    },
    GENERATE_TIMEOUT,
  );

  it(
    'answers in this thread when the worker cannot run, the pending lookups included',
    async () => {
      const fallback = createOfflinePlaces(readGenerated);
      const spawn = vi.fn(brokenWorker);
      const places = createWorkerPlaces(spawn, () => fallback);
      const [first] = await places.searchPlaces('Lyon');
      expect(first.place_name).toBe('Lyon, Auvergne-Rhône-Alpes, France');
      await expect(places.reverseGeocode(51.5074, -0.1278)).resolves.toMatchObject({ name: 'London' });
      expect(spawn).toHaveBeenCalledTimes(1);

      const unsupported = createWorkerPlaces(() => {
        throw new Error('no module workers');
      }, () => fallback);
      expect((await unsupported.searchPlaces('Lyon'))[0].text).toBe('Lyon');
    },
    GENERATE_TIMEOUT,
  );
});
