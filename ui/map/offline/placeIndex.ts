import KDBush from 'kdbush';
import { around, distance } from 'geokdbush';
import { normalizeName } from './normalize.mjs';

/**
 * The bundled place list as ui/map/offline/generator/build.mjs writes it: one column
 * per field, places sorted by population, biggest first. Coordinates are
 * degrees × 10⁴; `region` is an index into `regions` or -1.
 */
export interface PlacesData {
  version: 1;
  /** [ISO 3166-1 alpha-2 code, names by language] */
  countries: [string, Record<string, string>][];
  /** [name] or [name, letter code such as "TX"] */
  regions: ([string] | [string, string])[];
  name: string[];
  lng: number[];
  lat: number[];
  pop: number[];
  country: number[];
  region: number[];
  /** [place index, normalised name] where that is not simply the name in lower case */
  keys: [number, string][];
  /** [place index, normalised alternate names joined by "|"] */
  alt: [number, string][];
}

/** A suggestion in the shape the online geocoder gives its features. */
export interface PlaceSuggestion {
  id: string;
  type: 'Feature';
  place_type: ['place'];
  /** The place's own name. */
  text: string;
  /** "Place, Region, Country". */
  place_name: string;
  /** [longitude, latitude] */
  center: [number, number];
}

/** The reverse lookup's answer, as the online geocoder's is read. */
export interface ReverseResult {
  address: string;
  name: string;
}

export interface SearchOptions {
  /** The UI's language code ("en", "zh-CN"): country names follow it. */
  language?: string;
  limit?: number;
}

/** Tells land from sea where no place is near: the country code, "" for land of no country, null at sea. */
export type LandTest = (lng: number, lat: number) => string | null;

const enum Kind {
  Name,
  Alternate,
  Word,
}

// Score = log10(population) + bonus, so each bonus step is worth a tenfold
// population: an exact name beats a prefix unless the prefix's place is over
// a hundred times bigger ("par" finds Paris before the village Par), and an
// alternate or foreign name counts a step less than the place's own.
const EXACT_BONUS = [3, 2, 0.5];
const PREFIX_BONUS = [1, -1.5, 0];
const FUZZY_BONUS = -1;
const MAX_BONUS = 3;

// Fuzzy matching runs over places at least this large: typos are forgiven for towns people know.
const FUZZY_POPULATION = 5000;
// Reverse: the nearest places looked at, how far a place answers for a point, and how far in a country with few places.
const REVERSE_CANDIDATES = 64;
const NEAR_KM = 30;
const SPARSE_KM = 150;

/** The language key of the country names: "zh-TW" → "zh-Hant", "pt-BR" → "pt". */
function namesLanguage(language: string | undefined): string {
  if (!language) return 'en';
  const [base, region] = language.split('-');
  if (base === 'zh') return region === 'TW' || region === 'HK' || region === 'Hant' ? 'zh-Hant' : 'zh-Hans';
  return base;
}

const maxEdits = (length: number) => (length < 4 ? 0 : length < 8 ? 1 : 2);

/** The characters of a text as bits (by code modulo 32; collisions only let more through). */
function charMask(text: string): number {
  let mask = 0;
  for (let i = 0; i < text.length; i++) mask |= 1 << (text.charCodeAt(i) & 31);
  return mask;
}

function bitCount(x: number): number {
  x -= (x >>> 1) & 0x55555555;
  x = (x & 0x33333333) + ((x >>> 2) & 0x33333333);
  return Math.imul((x + (x >>> 4)) & 0x0f0f0f0f, 0x01010101) >>> 24;
}

/**
 * Optimal-string-alignment distance between `q` and the closest prefix of
 * `key` ("amsterdm" is one edit from "amsterdam", "amstre" one from its
 * start), or Infinity beyond `max`. The rows are scratch buffers longer than
 * `q.length + max`.
 */
function prefixDistance(q: string, key: string, max: number, rows: Int32Array[]): number {
  const m = q.length;
  const n = Math.min(key.length, m + max);
  if (n < m - max) return Infinity;
  let [prev2, prev, cur] = rows;
  for (let j = 0; j <= n; j++) prev[j] = j;
  for (let i = 1; i <= m; i++) {
    cur[0] = i;
    let rowMin = i;
    const qc = q.charCodeAt(i - 1);
    const qp = i > 1 ? q.charCodeAt(i - 2) : -1;
    for (let j = 1; j <= n; j++) {
      const kc = key.charCodeAt(j - 1);
      let d = prev[j - 1] + (qc === kc ? 0 : 1);
      if (prev[j] + 1 < d) d = prev[j] + 1;
      if (cur[j - 1] + 1 < d) d = cur[j - 1] + 1;
      if (j > 1 && qp === kc && qc === key.charCodeAt(j - 2) && prev2[j - 2] + 1 < d) d = prev2[j - 2] + 1;
      cur[j] = d;
      if (d < rowMin) rowMin = d;
    }
    if (rowMin > max) return Infinity;
    const spare = prev2;
    prev2 = prev;
    prev = cur;
    cur = spare;
  }
  let best = Infinity;
  for (let j = Math.max(0, m - max); j <= n; j++) if (prev[j] < best) best = prev[j];
  return best <= max ? best : Infinity;
}

/** The best few distinct places seen so far, best first. */
class Ranking {
  readonly places: number[] = [];
  readonly scores: number[] = [];
  constructor(private readonly limit: number) {}

  /** The score a new place must beat to get in. */
  get bar(): number {
    return this.places.length < this.limit ? -Infinity : this.scores[this.places.length - 1];
  }

  offer(place: number, score: number) {
    const at = this.places.indexOf(place);
    if (at >= 0) {
      if (score <= this.scores[at]) return;
      this.places.splice(at, 1);
      this.scores.splice(at, 1);
    } else if (score <= this.bar && !(score === this.bar && place < this.places[this.places.length - 1])) return;
    let i = this.places.length;
    while (i > 0 && (this.scores[i - 1] < score || (this.scores[i - 1] === score && this.places[i - 1] > place))) i--;
    this.places.splice(i, 0, place);
    this.scores.splice(i, 0, score);
    if (this.places.length > this.limit) {
      this.places.pop();
      this.scores.pop();
    }
  }
}

/**
 * Search and reverse lookups over the bundled place list, each built on first use.
 *
 * Search keys are the normalised names, the alternate names and the words
 * after the first of each name; keys sharing their first two characters sit
 * in one bucket in population order, so a scan meets the biggest places
 * first and stops when no later one can rank. Hand-written because this
 * ranking (exact, prefix, word and fuzzy matches weighed against population)
 * is not what general full-text libraries score.
 */
export class PlaceIndex {
  readonly size: number;
  private keys: string[] = [];
  private keyPlace: number[] = [];
  private keyKind: Kind[] = [];
  private buckets: Map<string, number[]> | null = null;
  private fuzzyBuckets = new Map<string, number[]>();
  private keyMask: number[] = [];
  private logPop: Float64Array;
  private points: KDBush | null = null;
  private readonly regionKeys: string[][];
  private readonly countryKeys: string[][];
  private scratch = [new Int32Array(64), new Int32Array(64), new Int32Array(64)];

  constructor(private readonly data: PlacesData) {
    this.size = data.name.length;
    this.logPop = Float64Array.from(data.pop, (p) => Math.log10(p + 1));
    this.regionKeys = data.regions.map(([name, code]) => (code ? [normalizeName(name), code.toLowerCase()] : [normalizeName(name)]));
    this.countryKeys = data.countries.map(([code, names]) => [code.toLowerCase(), ...new Set(Object.values(names).map(normalizeName))]);
  }

  private searchIndex(): Map<string, number[]> {
    if (this.buckets) return this.buckets;
    const d = this.data;
    this.buckets = new Map();
    const keyOf = new Map(d.keys);
    const alt = new Map(d.alt);
    for (let i = 0; i < this.size; i++) {
      const key = keyOf.get(i) ?? d.name[i].toLowerCase();
      this.addName(i, key, Kind.Name);
      const others = alt.get(i);
      if (others) for (const a of others.split('|')) this.addName(i, a, Kind.Alternate);
    }
    return this.buckets;
  }

  private addName(place: number, key: string, kind: Kind) {
    this.addKey(place, key, kind);
    if (this.data.pop[place] >= FUZZY_POPULATION) {
      push(this.fuzzyBuckets, key.charAt(0), this.keys.length - 1);
      this.keyMask[this.keys.length - 1] = charMask(key);
    }
    // Words of the place's own name only: those of its many foreign names find too much.
    if (kind !== Kind.Name) return;
    for (let at = key.indexOf(' '); at >= 0; at = key.indexOf(' ', at + 1)) {
      if (key.length - at > 2) this.addKey(place, key.slice(at + 1), Kind.Word);
    }
  }

  private addKey(place: number, key: string, kind: Kind) {
    push(this.buckets!, key.slice(0, 2), this.keys.length);
    this.keys.push(key);
    this.keyPlace.push(place);
    this.keyKind.push(kind);
  }

  /** Builds the search keys now rather than at the first search. */
  prepareSearch() {
    this.searchIndex();
  }

  /** Best matches first; "Place, Region" or "Place, Country" narrows the search, and so does a trailing word when nothing else matches. */
  search(query: string, options: SearchOptions = {}): PlaceSuggestion[] {
    const limit = Math.max(1, options.limit ?? 5);
    const lang = namesLanguage(options.language);
    const comma = query.indexOf(',');
    const text = normalizeName(comma >= 0 ? query.slice(0, comma) : query);
    const qualifier = comma >= 0 ? normalizeName(query.slice(comma + 1)) : '';
    if (text.length < 2) return [];
    const ranking = new Ranking(limit);
    this.scan(ranking, text, qualifier);
    if (ranking.places.length === 0 && !qualifier) {
      for (let at = text.lastIndexOf(' '); at > 1; at = text.lastIndexOf(' ', at - 1)) {
        const narrowed = new Ranking(limit);
        this.scan(narrowed, text.slice(0, at), text.slice(at + 1));
        if (narrowed.places.length > 0) return this.suggestions(narrowed, lang);
      }
    }
    if (ranking.places.length < limit) this.fuzzy(ranking, text, qualifier);
    return this.suggestions(ranking, lang);
  }

  private suggestions(ranking: Ranking, lang: string): PlaceSuggestion[] {
    return ranking.places.map((place) => this.suggestion(place, lang));
  }

  private qualifies(place: number, qualifier: string): boolean {
    if (!qualifier) return true;
    const r = this.data.region[place];
    if (r >= 0) {
      const [name, code] = this.regionKeys[r];
      if (name.startsWith(qualifier) || code === qualifier) return true;
    }
    const [code, ...names] = this.countryKeys[this.data.country[place]];
    return code === qualifier || names.some((n) => n.startsWith(qualifier));
  }

  /** Names and words that start with the text. */
  private scan(ranking: Ranking, text: string, qualifier: string) {
    const { keys, keyPlace, keyKind, logPop } = this;
    for (const k of this.searchIndex().get(text.slice(0, 2)) ?? []) {
      const place = keyPlace[k];
      // Population only falls from here on.
      if (logPop[place] + MAX_BONUS < ranking.bar) break;
      const key = keys[k];
      if (!key.startsWith(text) || !this.qualifies(place, qualifier)) continue;
      ranking.offer(place, logPop[place] + (key.length === text.length ? EXACT_BONUS : PREFIX_BONUS)[keyKind[k]]);
    }
  }

  /** Names (and the starts of names) a few typing errors away, among the larger places. */
  private fuzzy(ranking: Ranking, text: string, qualifier: string) {
    const { keys, keyPlace, keyMask, logPop } = this;
    const edits = maxEdits(text.length);
    const mask = charMask(text);
    if (edits > 0) {
      if (this.scratch[0].length <= text.length + edits) this.scratch = this.scratch.map(() => new Int32Array(2 * (text.length + edits)));
      for (const k of this.fuzzyBuckets.get(text.charAt(0)) ?? []) {
        const place = keyPlace[k];
        if (logPop[place] + FUZZY_BONUS - 1 < ranking.bar) break;
        // Each edit brings in at most one character the name lacks: a cheap way to skip most names.
        if (bitCount(mask & ~keyMask[k]) > edits || !this.qualifies(place, qualifier)) continue;
        const d = prefixDistance(text, keys[k], edits, this.scratch);
        if (d !== Infinity) ranking.offer(place, logPop[place] + FUZZY_BONUS - d);
      }
    }
  }

  private placeName(place: number, lang: string): string {
    const d = this.data;
    const name = d.name[place];
    const parts = [name];
    const country = this.countryName(d.country[place], lang);
    const r = d.region[place];
    if (r >= 0) {
      const region = d.regions[r][0];
      // "Tokyo, Japan", not "Tokyo, Tokyo, Japan".
      if (this.regionKeys[r][0] !== normalizeName(name) && region !== country) parts.push(region);
    }
    if (country) parts.push(country);
    return parts.join(', ');
  }

  private countryName(index: number, lang: string): string {
    const [code, names] = this.data.countries[index];
    return names[lang] ?? names.en ?? code;
  }

  private suggestion(place: number, lang: string): PlaceSuggestion {
    const d = this.data;
    return {
      id: `place.offline.${place}`,
      type: 'Feature',
      place_type: ['place'],
      text: d.name[place],
      place_name: this.placeName(place, lang),
      center: [d.lng[place] / 1e4, d.lat[place] / 1e4],
    };
  }

  private pointIndex(): KDBush {
    if (this.points) return this.points;
    const points = new KDBush(this.size);
    for (let i = 0; i < this.size; i++) points.add(this.data.lng[i] / 1e4, this.data.lat[i] / 1e4);
    points.finish();
    return (this.points = points);
  }

  /**
   * The place a point belongs to: among the places within 30 km the one
   * nearest relative to its size (a big city reaches further than a village),
   * else on land the nearest place of the same country within 150 km, else
   * the country alone; null at sea. Without `landTest` every point far from
   * a place counts as sea.
   */
  reverse(lat: number, lng: number, options: { language?: string; landTest?: LandTest } = {}): ReverseResult | null {
    const lang = namesLanguage(options.language);
    const d = this.data;
    const points = this.pointIndex();
    let chosen = -1;
    let chosenScore = Infinity;
    for (const i of around(points, lng, lat, REVERSE_CANDIDATES, NEAR_KM)) {
      const score = distance(lng, lat, d.lng[i] / 1e4, d.lat[i] / 1e4) / (1 + Math.sqrt(d.pop[i]) / 200);
      if (score < chosenScore) {
        chosenScore = score;
        chosen = i;
      }
    }
    if (chosen < 0) {
      const code = options.landTest?.(lng, lat) ?? null;
      if (code === null) return null;
      const [far] = around(points, lng, lat, 1, SPARSE_KM, (i) => !code || d.countries[d.country[i]][0] === code);
      if (far === undefined) {
        const ci = d.countries.findIndex(([c]) => c === code);
        if (ci < 0) return null;
        const country = this.countryName(ci, lang);
        return { address: country, name: country };
      }
      chosen = far;
    }
    return { address: this.placeName(chosen, lang), name: d.name[chosen] };
  }
}

function push(map: Map<string, number[]>, key: string, value: number) {
  const list = map.get(key);
  if (list) list.push(value);
  else map.set(key, [value]);
}
