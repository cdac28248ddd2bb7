// Parses a GPX file away from the page's thread and reports its progress.
import { readGpxFile, type WorkerReply } from './readFile';
import { GpxReadError } from './readGpx';

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<{ file: Blob }>) => void) | null;
  postMessage(message: WorkerReply): void;
};

scope.onmessage = async ({ data }) => {
  try {
    const doc = await readGpxFile(data.file, (progress) => scope.postMessage({ progress }));
    scope.postMessage({ doc });
  } catch (err) {
    const e = err instanceof GpxReadError ? err : new GpxReadError('unreadable');
    scope.postMessage({ error: e.code, detail: e.detail });
  }
};
