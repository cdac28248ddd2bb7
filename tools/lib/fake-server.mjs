// Plumbing shared by the local fakes of outside web services: CORS on every
// answer, a log of what the app sent, canned answers, and the CLI wrapper.
// Plain node:http: the fakes route a handful of paths and need no framework.

import http from 'node:http';
import { realpathSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const CORS_HEADERS = {
  'Access-Control-Allow-Origin': '*',
  'Access-Control-Expose-Headers': '*',
};

/** Sends `body` as JSON (objects), as text (strings) or nothing (undefined). */
export function send(res, status, body, headers = {}) {
  let payload = '';
  const head = { ...CORS_HEADERS, ...headers };
  if (Buffer.isBuffer(body)) {
    payload = body;
  } else if (typeof body === 'string') {
    payload = body;
    head['Content-Type'] ??= 'text/plain; charset=utf-8';
  } else if (body !== undefined) {
    payload = JSON.stringify(body);
    head['Content-Type'] ??= 'application/json; charset=utf-8';
  }
  res.writeHead(status, head);
  res.end(payload);
}

/**
 * A canned answer is `{status, body, headers?}` or `{drop: true}` (the
 * connection is closed without an answer, as a dead server would).
 * Throws a TypeError naming `what` for anything else.
 */
export function checkAnswer(what, answer) {
  const ok = answer && typeof answer === 'object' && !Array.isArray(answer)
    && (answer.drop === true || Number.isInteger(answer.status));
  if (!ok) throw new TypeError(`${what}: expected 'default', {status, body} or {drop: true}`);
  return answer;
}

export function sendAnswer(req, res, answer) {
  if (answer.drop) {
    req.socket.destroy();
    return;
  }
  send(res, answer.status, answer.body, answer.headers);
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const parts = [];
    req.on('data', (p) => parts.push(p));
    req.on('end', () => resolve(Buffer.concat(parts).toString('utf8')));
    req.on('error', reject);
  });
}

function parseJson(text) {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

/**
 * Starts an HTTP server on 127.0.0.1 that answers CORS preflights itself,
 * logs every other request outside "/__fake/" and hands it to `handle`.
 * `handle(request, res)` gets the logged record: {method, path (raw, as
 * sent), query (decoded), headers, body (text), json (parsed body or null)}.
 */
export async function startFakeServer({ port = 0, host = '127.0.0.1', handle, log = false }) {
  const logged = [];
  const server = http.createServer(async (req, res) => {
    try {
      if (req.method === 'OPTIONS') {
        res.writeHead(204, {
          ...CORS_HEADERS,
          'Access-Control-Allow-Methods': 'GET, POST, PUT, DELETE, OPTIONS',
          'Access-Control-Allow-Headers': req.headers['access-control-request-headers'] || '*',
          'Access-Control-Allow-Private-Network': 'true',
          'Access-Control-Max-Age': '600',
        });
        res.end();
        return;
      }
      const url = new URL(req.url, 'http://fake.invalid');
      const body = await readBody(req);
      const record = {
        method: req.method,
        path: url.pathname,
        query: Object.fromEntries(url.searchParams),
        headers: { ...req.headers },
        body,
        json: body ? parseJson(body) : null,
      };
      if (!record.path.startsWith('/__fake/')) logged.push(record);
      res.on('finish', () => {
        if (log) process.stderr.write(`${req.method} ${req.url} ${res.statusCode}\n`);
      });
      await handle(record, res, req);
    } catch (err) {
      if (!res.headersSent) send(res, 500, { message: String(err?.message ?? err) });
      else res.destroy();
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const actual = server.address().port;
  return {
    url: `http://${host}:${actual}`,
    port: actual,
    requests: () => logged.map((r) => structuredClone(r)),
    clearRequests: () => {
      logged.length = 0;
    },
    close: () => new Promise((resolve) => {
      server.close(() => resolve());
      server.closeAllConnections();
    }),
  };
}

/**
 * Answers the control requests every fake shares: GET/DELETE /__fake/requests.
 * Returns true when it answered.
 */
export function handleLogControl(request, res, fake) {
  if (request.path !== '/__fake/requests') return false;
  if (request.method === 'GET') send(res, 200, fake.requests());
  else if (request.method === 'DELETE') {
    fake.clearRequests();
    send(res, 204);
  } else send(res, 405, { message: 'Method Not Allowed' });
  return true;
}

/** Reads `--name value` pairs; repeated names collect into arrays. */
export function parseFlags(argv) {
  const flags = {};
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (!arg.startsWith('--')) throw new Error(`unexpected argument: ${arg}`);
    const [name, inline] = arg.slice(2).split(/=(.*)/s);
    const value = inline ?? (argv[i + 1]?.startsWith('--') || i + 1 >= argv.length ? 'true' : argv[++i]);
    flags[name] = name in flags ? [].concat(flags[name], value) : value;
  }
  return flags;
}

export function isMain(importMetaUrl) {
  if (!process.argv[1]) return false;
  try {
    return realpathSync(process.argv[1]) === realpathSync(fileURLToPath(importMetaUrl));
  } catch {
    return false;
  }
}

/**
 * Runs a fake from the command line: prints "listening <port>" as the first
 * line on stdout (callers wait for it), then serves until SIGINT/SIGTERM.
 */
export async function runCli(start, argv) {
  let fake;
  try {
    fake = await start(parseFlags(argv));
  } catch (err) {
    process.stderr.write(`${err.message}\n`);
    process.exit(2);
  }
  process.stdout.write(`listening ${fake.port}\n`);
  const stop = () => fake.close().then(() => process.exit(0));
  process.once('SIGINT', stop);
  process.once('SIGTERM', stop);
}
