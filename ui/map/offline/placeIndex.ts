import KDBush from 'kdbush';
import { around, distance } from 'geokdbush';
import { normalizeName } from './normalize';

/**
 * The bundled place list as tools/offline-map/build.mjs writes it: one column
 * per field, places sorted by population, biggest first. Coordinates are
 * degrees × 10⁴; `region` is an index into `regions` or -1.
 */
export interface PlacesData {
  version: 1;
  /** [ISO 3166-1 alpha-2 code, names by language] */
  countries: [string, Record<string, string>][];
  regions: string[];
  name: string[];
  lng: number[];
  lat: number[];
  pop: number[];
  country: number[];
  region: number[];
  /** [place index, alternate names joined by "|"] */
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

/** Tells land from sea where no place is near; answers the country code, "" for land of no country, null at sea. */
export type LandTest = (lng: number, lat: number) => string | null;

// Kinds of key, best first within one tier.
const FULL = 0;
const WORD = 1;

const enum Tier {
  Exact,
  Prefix,
  Word,
  Fuzzy,
}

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

/**
 * Optimal-string-alignment distance between `q` and the closest prefix of `key`
 * (so "amsterdm" is one edit from "amsterdam" and "amstre" one from its start),
 * or Infinity once it exceeds `max`. `row`s are scratch buffers of length ≥ key.length + 1.
 */
function prefixDistance(q: string, key: string, max: number, prev2: Int32Array, prev: Int32Array, cur: Int32Array): number {
  const m = q.length;
  const n = Math.min(key.length, m + max);
  if (n < m - max) return Infinity;
  for (let j = 0; j <= n; j++) prev[j] = j;
  for (let i = 1; i <= m; i++) {
    cur[0] = i;
    let rowMin = i;
    const qc = q.charCodeAt(i - 1);
    for (let j = 1; j <= n; j++) {
      const kc = key.charCodeAt(j - 1);
      let d = Math.min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (qc === kc ? 0 : 1));
      if (i > 1 && j > 1 && qc === key.charCodeAt(j - 2) && q.charCodeAt(i - 2) === kc) d = Math.min(d, prev2[j - 2] + 1);
      cur[j] = d;
      if (d < rowMin) rowMin = d;
    }
    if (rowMin > max) return Infinity;
    prev2.set(prev.subarray(0, n + 1));
    prev.set(cur.subarray(0, n + 1));
  }
  let best = Infinity;
  for (let j = Math.max(0, m - max); j <= n; j++) if (prev[j] < best) best = prev[j];
  return best <= max ? best : Infinity;
}

const maxEdits = (length: number) => (length < 4 ? 0 : length < 8 ? 1 : 2);

interface Candidate {
  place: number;
  tier: Tier;
  score: number;
}

/**
 * Search and reverse lookups over the bundled place list, built once from it.
 *
 * Keys are the normalised names, alternate names and the words after the
 * first of each; keys sharing their first two characters sit in one bucket
 * in population order, so a prefix scan meets the biggest places first.
 * Hand-written because the ranking (exact, then prefix, then word, then
 * fuzzy, population within each) is not what general full-text indexes score.
 */
export class PlaceIndex {
  readonly size: number;
  private readonly keys: string[] = [];
  private readonly keyPlace: number[] = [];
  private readonly keyKind: number[] = [];
  private readonly buckets = new Map<string, number[]>();
  private readonly fuzzyBuckets = new Map<string, number[]>();
  private readonly points: KDBush;
  private readonly regionKeys: string[];
  private readonly countryKeys: string[][];
  private scratch = [new Int32Array(64), new Int32Array(64), new Int32Array(64)];

  constructor(private readonly data: PlacesData) {
    this.size = data.name.length;
    const alt = new Map(data.alt.map(([i, names]) => [i, names.split('|')]));
    for (let i = 0; i < this.size; i++) {
      const seen = new Set<string>();
      this.addName(i, data.name[i], seen);
      for (const a of alt.get(i) ?? []) this.addName(i, a, seen);
    }
    this.points = new KDBush(this.size);
    for (let i = 0; i < this.size; i++) this.points.add(data.lng[i] / 1e4, data.lat[i] / 1e4);
    this.points.finish();
    this.regionKeys = data.regions.map(normalizeName);
    this.countryKeys = data.countries.map(([code, names]) => [code.toLowerCase(), ...new Set(Object.values(names).map(normalizeName))]);
  }

  private addName(place: number, name: string, seen: Set<string>) {
    const key = normalizeName(name);
    if (!key || seen.has(key)) return;
    seen.add(key);
    this.addKey(place, key, FULL);
    if (this.data.pop[place] >= FUZZY_POPULATION) push(this.fuzzyBuckets, key.charAt(0), this.keys.length - 1);
    for (let at = key.indexOf(' '); at >= 0; at = key.indexOf(' ', at + 1)) {
      const word = key.slice(at + 1);
      if (word.length >= 2 && !seen.has(word)) this.addKey(place, word, WORD);
    }
  }

  private addKey(place: number, key: string, kind: number) {
    const k = this.keys.length;
    this.keys.push(key);
    this.keyPlace.push(place);
    this.keyKind.push(kind);
    push(this.buckets, key.slice(0, 2), k);
  }

  /** Best matches first: exact names, then names and then words that start with the text, then near misses. */
  search(query: string, options: SearchOptions = {}): PlaceSuggestion[] {
    const limit = Math.max(1, options.limit ?? 5);
    const lang = namesLanguage(options.language);
    const comma = query.indexOf(',');
    const text = normalizeName(comma >= 0 ? query.slice(0, comma) : query);
    const qualifier = comma >= 0 ? normalizeName(query.slice(comma + 1)) : '';
    let found = this.match(text, qualifier, limit);
    // "paris texas": try the last words as the region or country when the whole text names nothing.
    for (let at = text.lastIndexOf(' '); found.length === 0 && !qualifier && at > 0; at = text.lastIndexOf(' ', at - 1)) {
      found = this.match(text.slice(0, at), text.slice(at + 1), limit);
    }
    return found.map((c) => this.suggestion(c.place, lang));
  }

  private qualifies(place: number, qualifier: string): boolean {
    if (!qualifier) return true;
    const r = this.data.region[place];
    if (r >= 0 && this.regionKeys[r].startsWith(qualifier)) return true;
    const [code, ...names] = this.countryKeys[this.data.country[place]];
    return code === qualifier || names.some((n) => n.startsWith(qualifier));
  }

  private match(text: string, qualifier: string, limit: number): Candidate[] {
    if (text.length < 2) return [];
    const best = new Map<number, Candidate>();
    const offer = (place: number, tier: Tier, score: number) => {
      const had = best.get(place);
      if (!had || tier < had.tier || (tier === had.tier && score < had.score)) best.set(place, { place, tier, score });
    };
    const counts = [0, 0, 0];
    for (const k of this.buckets.get(text.slice(0, 2)) ?? []) {
      const key = this.keys[k];
      if (!key.startsWith(text)) continue;
      const place = this.keyPlace[k];
      if (!this.qualifies(place, qualifier)) continue;
      const tier = this.keyKind[k] === WORD ? Tier.Word : key.length === text.length ? Tier.Exact : Tier.Prefix;
      // Buckets run in population order: once a tier has `limit` places, later ones in it cannot rank.
      if (counts[tier] >= limit && !best.has(place)) continue;
      if (!best.has(place) || tier < best.get(place)!.tier) counts[tier]++;
      offer(place, tier, 0);
      if (counts[Tier.Exact] >= limit) break;
    }
    const edits = maxEdits(text.length);
    if (best.size < limit && edits > 0) {
      const width = text.length + edits + 1;
      if (this.scratch[0].length < width) this.scratch = this.scratch.map(() => new Int32Array(width * 2));
      const [a, b, c] = this.scratch;
      for (const k of this.fuzzyBuckets.get(text.charAt(0)) ?? []) {
        const place = this.keyPlace[k];
        if (best.has(place) && best.get(place)!.tier < Tier.Fuzzy) continue;
        const d = prefixDistance(text, this.keys[k], edits, a, b, c);
        if (d === Infinity || !this.qualifies(place, qualifier)) continue;
        offer(place, Tier.Fuzzy, d);
      }
    }
    return [...best.values()].sort((x, y) => x.tier - y.tier || x.score - y.score || x.place - y.place).slice(0, limit);
  }

  private placeName(place: number, lang: string): string {
    const d = this.data;
    const name = d.name[place];
    const parts = [name];
    const r = d.region[place];
    if (r >= 0 && this.regionKeys[r] !== normalizeName(name)) parts.push(d.regions[r]);
    const country = this.countryName(d.country[place], lang);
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
    const near = around(this.points, lng, lat, REVERSE_CANDIDATES, NEAR_KM);
    let chosen = -1;
    let chosenScore = Infinity;
    for (const i of near) {
      const km = distance(lng, lat, d.lng[i] / 1e4, d.lat[i] / 1e4);
      const score = km / (1 + Math.sqrt(d.pop[i]) / 200);
      if (score < chosenScore) {
        chosenScore = score;
        chosen = i;
      }
    }
    if (chosen < 0) {
      const code = options.landTest?.(lng, lat) ?? null;
      if (code === null) return null;
      const inCountry = (i: number) => !code || d.countries[d.country[i]][0] === code;
      const [far] = around(this.points, lng, lat, 1, SPARSE_KM, inCountry);
      if (far !== undefined) chosen = far;
      else {
        const ci = d.countries.findIndex(([c]) => c === code);
        if (ci < 0) return null;
        const country = this.countryName(ci, lang);
        return { address: country, name: country };
      }
    }
    return { address: this.placeName(chosen, lang), name: d.name[chosen] };
  }
}

function push(map: Map<string, number[]>, key: string, value: number) {
  const list = map.get(key);
  if (list) list.push(value);
  else map.set(key, [value]);
}
