// Local stand-in for the app's update service: POST /system/app-version/check
// answered in the service's {code, msg, data} envelope. Usable in-process
// from tests or as a CLI:
//   node tools/fake-update/server.mjs --port 0 [--answer available] [--log]

import {
  checkAnswer, handleLogControl, isMain, runCli, send, sendAnswer, startFakeServer,
} from '../lib/fake-server.mjs';

export const CHECK_PATH = '/system/app-version/check';

const CHANGELOG = 'Faster road route planning\nAddresses in the language of the app\nFixes for devices on Wi-Fi';

/** The named answers; `downloadUrl` points at a page the fake serves itself. */
export function namedAnswers(baseUrl) {
  const envelope = (data) => ({ status: 200, body: { code: 0, msg: 'success', data } });
  const update = (version, build, forceUpdate) => ({
    updateAvailable: true,
    latestVersion: version,
    latestBuildNumber: build,
    packageSize: 48758579,
    changelog: CHANGELOG,
    downloadUrl: `${baseUrl}/download/terravo-${version}`,
    forceUpdate,
  });
  return {
    latest: envelope({
      updateAvailable: false, latestVersion: '1.0.0', latestBuildNumber: 100,
      packageSize: 0, changelog: '', downloadUrl: '', forceUpdate: false,
    }),
    available: envelope(update('1.1.0', 110, false)),
    required: envelope(update('2.0.0', 200, true)),
    'envelope-error': { status: 200, body: { code: 1004001, msg: 'App version not found', data: null } },
    'non-json': {
      status: 200,
      headers: { 'Content-Type': 'text/html; charset=utf-8' },
      body: '<!DOCTYPE html><html><head><title>Maintenance</title></head><body><h1>Down for maintenance</h1></body></html>',
    },
    down: { drop: true },
    unavailable: { status: 503, body: 'Service Unavailable' },
  };
}

export const ANSWER_NAMES = Object.keys(namedAnswers(''));

// A name, or a custom {status, body} / {drop: true} for shapes the names don't cover.
function choose(value) {
  if (typeof value === 'string') {
    if (!ANSWER_NAMES.includes(value)) {
      throw new TypeError(`unknown answer: ${value} (expected one of ${ANSWER_NAMES.join(', ')})`);
    }
    return value;
  }
  return checkAnswer('answer', value);
}

/**
 * Starts the fake on 127.0.0.1. Options: `port` (0 picks a free one),
 * `answer` (a name of ANSWER_NAMES, default "latest"), `log`.
 * Resolves to {url, port, setAnswer(nameOrAnswer), answer(), reset(),
 * requests(), clearRequests(), close()}; reset() goes back to the answer at start.
 */
export async function startFakeUpdate({ port = 0, host, answer = 'latest', log = false } = {}) {
  const initial = choose(answer);
  let current = initial;
  let named;
  let fake;

  const reset = () => {
    current = initial;
    fake.clearRequests();
  };
  const resolve = () => (typeof current === 'string' ? named[current] : current);

  const handle = (request, res, req) => {
    const { path, method } = request;
    if (path.startsWith('/__fake/')) {
      if (handleLogControl(request, res, fake)) return;
      if (path === '/__fake/answer' && method === 'GET') return send(res, 200, { answer: current });
      if (path === '/__fake/answer' && method === 'POST') {
        try {
          current = choose(request.json?.answer);
        } catch (err) {
          return send(res, 400, { message: err.message });
        }
        return send(res, 200, { answer: current });
      }
      if (path === '/__fake/reset' && method === 'POST') {
        reset();
        return send(res, 204);
      }
      return send(res, 404, { message: 'Not Found' });
    }
    if (path === CHECK_PATH) {
      if (method !== 'POST') return send(res, 405, { code: 405, msg: 'Request method not supported', data: null });
      return sendAnswer(req, res, resolve());
    }
    const download = /^\/download\/(terravo-[\w.]+)$/.exec(path);
    if (download && method === 'GET') {
      return send(res, 200, `<!DOCTYPE html><html><body><h1>${download[1]}</h1><p>Local download page of the fake update service.</p></body></html>`,
        { 'Content-Type': 'text/html; charset=utf-8' });
    }
    return send(res, 404, { code: 404, msg: 'Not Found', data: null });
  };

  fake = await startFakeServer({ port, host, handle, log });
  named = namedAnswers(fake.url);
  return {
    ...fake,
    setAnswer(value) {
      current = choose(value);
    },
    answer: () => structuredClone(resolve()),
    reset,
  };
}

if (isMain(import.meta.url)) {
  runCli((flags) => startFakeUpdate({
    port: Number(flags.port ?? 0),
    host: flags.host,
    answer: flags.answer ?? 'latest',
    log: flags.log === 'true',
  }), process.argv.slice(2));
}
