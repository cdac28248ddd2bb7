import { decodeGpx, GpxReadError, MAX_GPX_BYTES, readGpx, type GpxDocument, type GpxErrorCode } from './readGpx';

export type ReadProgress = (fraction: number) => void;

/** Reads and parses in this thread; the size is checked before any byte is read. */
export async function readGpxFile(file: Blob, onProgress: ReadProgress = () => {}): Promise<GpxDocument> {
  if (file.size > MAX_GPX_BYTES) throw new GpxReadError('tooLarge');
  let bytes: Uint8Array;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    throw new GpxReadError('unreadable');
  }
  return readGpx(decodeGpx(bytes), { onProgress });
}

/** Between the page and the reading worker. */
export type WorkerReply =
  | { progress: number }
  | { doc: GpxDocument }
  | { error: GpxErrorCode; detail: Record<string, number> };

export interface ReadWorker {
  postMessage(message: { file: Blob }): void;
  addEventListener(type: 'message', listener: (e: MessageEvent<WorkerReply>) => void): void;
  addEventListener(type: 'error', listener: () => void): void;
  terminate(): void;
}

const spawnWorker = (): ReadWorker | null => {
  if (typeof Worker === 'undefined') return null;
  return new Worker(new URL('./gpxWorker.ts', import.meta.url), { type: 'module' }) as unknown as ReadWorker;
};

/**
 * Parses in a worker, so a large file does not hold up the window; in this
 * thread when no worker can be had.
 */
export function readGpxInWorker(file: Blob, onProgress: ReadProgress = () => {}, spawn: () => ReadWorker | null = spawnWorker): Promise<GpxDocument> {
  let worker: ReadWorker | null = null;
  try {
    worker = spawn();
  } catch {
    worker = null;
  }
  if (!worker) return readGpxFile(file, onProgress);
  const w = worker;
  return new Promise<GpxDocument>((resolve, reject) => {
    let settled = false;
    const done = () => {
      settled = true;
      w.terminate();
    };
    w.addEventListener('message', ({ data }) => {
      if (settled) return;
      if ('progress' in data) onProgress(data.progress);
      else if ('doc' in data) {
        done();
        resolve(data.doc);
      } else {
        done();
        reject(new GpxReadError(data.error, data.detail));
      }
    });
    w.addEventListener('error', () => {
      if (settled) return;
      done();
      // A worker that cannot start (or dies) leaves the work to this thread.
      readGpxFile(file, onProgress).then(resolve, reject);
    });
    w.postMessage({ file });
  });
}
