// Local stand-in for the Mapbox web services the app uses: map styles and
// their resources for the map renderer (with `baseApiUrl` pointed here),
// Geocoding v5 and Directions v5, and a keyless street map under /openmap/. Usable in-process from tests or as a CLI:
//   node tools/fake-mapbox/server.mjs --port 0 [--reject-token T]... [--log]

import {
  checkAnswer, handleLogControl, isMain, runCli, send, sendAnswer, startFakeServer,
} from '../lib/fake-server.mjs';
import { directions } from './directions.mjs';
import { forwardGeocode, reverseCoordinates, reverseGeocode } from './geocoding.mjs';
import { styleDocument } from './styles.mjs';
import { streetStyle, streetTile } from './streets.mjs';

const ANSWER_KEYS = ['geocodeForward', 'geocodeReverse', 'geocodePostcode', 'directions'];

const PNG_1X1 = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAAC0lEQVR4nGNgAAIAAAUAAXpeqz8AAAAASUVORK5CYII=', 'base64',
);
const PBF = { 'Content-Type': 'application/x-protobuf' };
const NOT_FOUND = { message: 'Not Found' };

function defaultAnswers() {
  return { geocodeForward: 'default', geocodeReverse: 'default', geocodePostcode: 'default', directions: 'default', rejectTokens: [] };
}

/**
 * Validates and merges `changes` into `current`; keys left out keep their
 * answer, 'default' restores the built-in behaviour. Throws a TypeError on
 * an unknown key or a malformed answer, leaving `current` untouched.
 */
function mergeAnswers(current, changes) {
  if (!changes || typeof changes !== 'object' || Array.isArray(changes)) {
    throw new TypeError('answers: expected an object');
  }
  const next = { ...current };
  for (const [key, value] of Object.entries(changes)) {
    if (key === 'rejectTokens') {
      if (!Array.isArray(value) || !value.every((t) => typeof t === 'string')) {
        throw new TypeError('rejectTokens: expected an array of strings');
      }
      next.rejectTokens = [...value];
    } else if (ANSWER_KEYS.includes(key)) {
      next[key] = value === 'default' ? 'default' : checkAnswer(key, value);
    } else {
      throw new TypeError(`unknown answer key: ${key} (expected ${[...ANSWER_KEYS, 'rejectTokens'].join(', ')})`);
    }
  }
  return next;
}

/**
 * Starts the fake on 127.0.0.1. Options: `port` (0 picks a free one),
 * `rejectTokens` (tokens answered with 401), `log` (request lines on stderr).
 * Resolves to {url, port, setAnswers(changes), answers(), reset(), requests(),
 * clearRequests(), close()}; reset() goes back to the answers at start.
 */
export async function startFakeMapbox({ port = 0, host, rejectTokens = [], log = false } = {}) {
  const initial = mergeAnswers(defaultAnswers(), { rejectTokens });
  let answers = initial;
  let fake;
  const reset = () => {
    answers = initial;
    fake.clearRequests();
  };

  // A validation failure of the real service (422) wins over a canned answer:
  // a malformed request is a fault of the app, whatever a test wants answered.
  const answerWith = (res, req, key, computed) => {
    const canned = answers[key];
    sendAnswer(req, res, canned === 'default' || computed.status === 422 ? computed : canned);
  };

  const handle = (request, res, req) => {
    const { path, query, method } = request;
    if (path.startsWith('/__fake/')) {
      if (handleLogControl(request, res, fake)) return;
      if (path === '/__fake/answers' && method === 'GET') return send(res, 200, answers);
      if (path === '/__fake/answers' && method === 'POST') {
        try {
          answers = mergeAnswers(answers, request.json);
        } catch (err) {
          return send(res, 400, { message: err.message });
        }
        return send(res, 200, answers);
      }
      if (path === '/__fake/reset' && method === 'POST') {
        reset();
        return send(res, 204);
      }
      return send(res, 404, NOT_FOUND);
    }
    // Telemetry the renderer may send; it only needs an answer.
    if (path.startsWith('/events/') || path.startsWith('/map-sessions/')) return send(res, 204);

    // The keyless street map: no token; "refused" stands for a service that says no.
    if (path.startsWith('/openmap/')) {
      let m;
      if (path === '/openmap/styles/refused') return send(res, 403, { message: 'Forbidden' });
      if ((m = /^\/openmap\/styles\/(\w+)$/.exec(path))) {
        const style = streetStyle(m[1], fake.url);
        return style ? send(res, 200, style) : send(res, 404, { message: 'Style not found' });
      }
      if ((m = /^\/openmap\/tiles\/(\d+)\/(\d+)\/(\d+)\.pbf$/.exec(path))) {
        const tile = streetTile(Number(m[1]), Number(m[2]), Number(m[3]));
        return tile ? send(res, 200, tile, PBF) : send(res, 404, NOT_FOUND);
      }
      return send(res, 404, NOT_FOUND);
    }

    const token = query.access_token;
    if (!token) return send(res, 401, { message: 'Not Authorized - No Token' });
    if (answers.rejectTokens.includes(token)) return send(res, 401, { message: 'Not Authorized - Invalid Token' });

    let m;
    if ((m = /^\/styles\/v1\/([^/]+)\/([^/]+)\/?$/.exec(path))) {
      const style = m[1] === 'mapbox' ? styleDocument(m[2]) : null;
      return style ? send(res, 200, style) : send(res, 404, { message: 'Style not found' });
    }
    if ((m = /^\/styles\/v1\/([^/]+)\/([^/]+)\/sprite(@[23]x)?\.(json|png)$/.exec(path))) {
      if (m[1] !== 'mapbox' || !styleDocument(m[2])) return send(res, 404, NOT_FOUND);
      return m[4] === 'json' ? send(res, 200, {}) : send(res, 200, PNG_1X1, { 'Content-Type': 'image/png' });
    }
    if (/^\/fonts\/v1\/[^/]+\/[^/]+\/\d+-\d+\.pbf$/.test(path)) return send(res, 200, Buffer.alloc(0), PBF);
    if ((m = /^\/v4\/([^/]+)\.json$/.exec(path))) {
      const id = decodeURIComponent(m[1]);
      return send(res, 200, {
        tilejson: '2.2.0', id, name: id, scheme: 'xyz', minzoom: 0, maxzoom: 16,
        tiles: [`${fake.url}/v4/${m[1]}/{z}/{x}/{y}.vector.pbf?access_token=${encodeURIComponent(token)}`],
        vector_layers: [],
      });
    }
    if ((m = /^\/v4\/[^/]+\/\d+\/\d+\/\d+(?:@2x)?\.([\w.]+)$/.exec(path))) {
      return /pbf|mvt/.test(m[1])
        ? send(res, 200, Buffer.alloc(0), PBF)
        : send(res, 200, PNG_1X1, { 'Content-Type': 'image/png' });
    }
    if ((m = /^\/geocoding\/v5\/mapbox\.places(?:-permanent)?\/([^/]+)\.json$/.exec(path))) {
      let text;
      try {
        text = decodeURIComponent(m[1]);
      } catch {
        return send(res, 422, { message: 'Query is not valid' });
      }
      const point = reverseCoordinates(text);
      if (!point) return answerWith(res, req, 'geocodeForward', forwardGeocode(text, query));
      const computed = reverseGeocode(point, query);
      const key = query.types === 'postcode' && answers.geocodePostcode !== 'default' ? 'geocodePostcode' : 'geocodeReverse';
      return answerWith(res, req, key, computed);
    }
    if ((m = /^\/directions\/v5\/mapbox\/([^/]+)\/([^/]+)$/.exec(path))) {
      return answerWith(res, req, 'directions', directions(m[1], m[2], query));
    }
    return send(res, 404, NOT_FOUND);
  };

  fake = await startFakeServer({ port, host, handle, log });
  return {
    ...fake,
    setAnswers(changes) {
      answers = mergeAnswers(answers, changes);
    },
    answers: () => structuredClone(answers),
    reset,
  };
}

if (isMain(import.meta.url)) {
  runCli((flags) => startFakeMapbox({
    port: Number(flags.port ?? 0),
    host: flags.host,
    rejectTokens: [].concat(flags['reject-token'] ?? []),
    log: flags.log === 'true',
  }), process.argv.slice(2));
}
