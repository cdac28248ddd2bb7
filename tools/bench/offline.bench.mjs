// @vitest-environment node
/**
 * Offline place search and reverse lookups on the full bundled list. One
 * benchmark call is one keystroke's search or one point's lookup, so the mean
 * and max columns read as time per keystroke and per point. Each is shown
 * next to a baseline measured in the same run: a linear scan over every name
 * (search) or every place (reverse) with the same data. The one-time cost of
 * building the indexes is shown against parsing the file alone.
 *
 *   npm run bench:offline
 */
import { bench, describe } from 'vitest';
import { readGenerated } from '../../ui/map/offline/generatedFilesForTests';
import { createLandTest } from '../../ui/map/offline/countryOutlines';
import { PlaceIndex } from '../../ui/map/offline/placeIndex';
import { normalizeName } from '../../ui/map/offline/normalize.mjs';

const data = await readGenerated('places.json');
const landTest = createLandTest(await readGenerated('countries.json'));
const index = new PlaceIndex(data);
index.prepareSearch();
index.reverse(0, 0);

// What people type, one keystroke at a time, with typos and a region after a comma.
const typed = ['Paris', 'Tokyo', 'sao paulo', 'Springfield, IL', 'amsterdm', 'Los Angeles', 'München', 'Москва', 'Sydny', 'paris texas'];
const keystrokes = typed.flatMap((word) => Array.from({ length: word.length - 1 }, (_, i) => word.slice(0, i + 2)));

// Points spread over the globe, land and sea alike (a fixed sequence, the same every run).
const points = [];
for (let i = 0, seed = 7; i < 500; i++) {
  seed = (seed * 16807) % 2147483647;
  const lat = ((seed % 14000) / 100) - 60;
  seed = (seed * 16807) % 2147483647;
  points.push([lat, ((seed % 36000) / 100) - 180]);
}

const n = data.name.length;
const keys = data.name.map((name, i) => normalizeName(name) || String(i));
const lngs = Float64Array.from(data.lng, (v) => v / 1e4);
const lats = Float64Array.from(data.lat, (v) => v / 1e4);
let k = 0;
let p = 0;
let sink = 0;
// Long enough runs that every keystroke and point comes up many times.
const options = { time: 3000, warmupTime: 500 };

describe(`search over ${n} places, one keystroke per call (${keystrokes.length} keystrokes)`, () => {
  bench('PlaceIndex.search', () => {
    sink += index.search(keystrokes[k++ % keystrokes.length]).length;
  }, options);
  bench('baseline: linear scan of every name for the prefix, five biggest', () => {
    const q = normalizeName(keystrokes[k++ % keystrokes.length]);
    const found = [];
    // Places come biggest first, so the first five hits are the five biggest.
    for (let i = 0; i < n && found.length < 5; i++) if (keys[i].startsWith(q)) found.push(i);
    sink += found.length;
  }, options);
});

describe(`reverse lookup over ${n} places, one point per call (${points.length} points)`, () => {
  bench('PlaceIndex.reverse', () => {
    const [lat, lng] = points[p++ % points.length];
    sink += index.reverse(lat, lng, { landTest }) ? 1 : 0;
  }, options);
  bench('baseline: linear scan for the nearest place', () => {
    const [lat, lng] = points[p++ % points.length];
    const c = Math.cos((lat * Math.PI) / 180);
    let best = -1;
    let bestD = Infinity;
    for (let i = 0; i < n; i++) {
      const dx = (lngs[i] - lng) * c;
      const dy = lats[i] - lat;
      const d = dx * dx + dy * dy;
      if (d < bestD) {
        bestD = d;
        best = i;
      }
    }
    sink += best;
  }, options);
});

describe('loading: the place list parsed and indexed once per run', () => {
  const text = JSON.stringify(data);
  const once = { time: 0, iterations: 5, warmupIterations: 1 };
  bench('JSON.parse, then the search and reverse indexes built', () => {
    const ix = new PlaceIndex(JSON.parse(text));
    ix.prepareSearch();
    sink += ix.reverse(0, 0) ? 1 : 0;
  }, once);
  bench('baseline: JSON.parse alone', () => {
    sink += JSON.parse(text).name.length;
  }, once);
});

// Keeps the results alive so no call is optimised away.
export { sink };
