import { beforeAll, describe, expect, it } from 'vitest';
import { GENERATE_TIMEOUT, readGenerated } from './generatedFilesForTests';
import { createLandTest, type CountryCollection } from './countryOutlines';
import { PlaceIndex, type LandTest, type PlacesData } from './placeIndex';

let index: PlaceIndex;
let landTest: LandTest;

beforeAll(async () => {
  index = new PlaceIndex((await readGenerated('places.json')) as PlacesData);
  landTest = createLandTest((await readGenerated('countries.json')) as CountryCollection);
}, GENERATE_TIMEOUT);

const names = (query: string, options?: Parameters<PlaceIndex['search']>[1]) => index.search(query, options).map((s) => s.place_name);

describe('search over the bundled places', () => {
  it.each([
    // Exact names, biggest first.
    ['Paris', 'Paris, Île-de-France, France'],
    ['paris', 'Paris, Île-de-France, France'],
    // A prefix of a big city before an exact tiny village ("Par" in Cornwall).
    ['par', 'Paris, Île-de-France, France'],
    ['Lond', 'London, England, United Kingdom'],
    // Diacritics and punctuation do not matter.
    ['sao paulo', 'São Paulo, Brazil'],
    ['São Paulo', 'São Paulo, Brazil'],
    ['xian', 'Xi’an, Shaanxi, China'],
    // Names in other languages and scripts.
    ['東京', 'Tokyo, Japan'],
    ['Tokyo', 'Tokyo, Japan'],
    ['tokio', 'Tokyo, Japan'],
    ['Москва', 'Moscow, Russia'],
    ['München', 'Munich, Bavaria, Germany'],
    ['Roma', 'Rome, Lazio, Italy'],
    ['القاهرة', 'Cairo, Egypt'],
    // A word inside a name.
    ['paulo', 'São Paulo, Brazil'],
    // A typo.
    ['amsterdm', 'Amsterdam, North Holland, Netherlands'],
    ['londn', 'London, England, United Kingdom'],
    // Narrowed by region or country.
    ['Paris, Texas', 'Paris, Texas, United States'],
    ['paris, tx', 'Paris, Texas, United States'],
    ['paris texas', 'Paris, Texas, United States'],
    ['London, Canada', 'London, Ontario, Canada'],
  ])('%s → %s first', (query, first) => {
    expect(names(query)[0]).toBe(first);
  });

  it('keeps the order exact, then prefix, with population deciding within each', () => {
    const paris = names('Paris');
    expect(paris).toHaveLength(5);
    expect(paris.every((n) => n.startsWith('Paris,'))).toBe(true);
    expect(paris.slice(0, 3)).toEqual(['Paris, Île-de-France, France', 'Paris, Texas, United States', 'Paris, Ontario, Canada']);
    // Prefix matches below the exact one when the exact place is big enough.
    expect(names('York').slice(0, 2)).toEqual(['York, England, United Kingdom', 'York, Pennsylvania, United States']);
  });

  it('answers features shaped like the online geocoder: text, place name and [lng, lat]', () => {
    const [paris] = index.search('Paris');
    expect(paris).toMatchObject({ type: 'Feature', place_type: ['place'], text: 'Paris', place_name: 'Paris, Île-de-France, France' });
    expect(paris.center[0]).toBeCloseTo(2.35, 1);
    expect(paris.center[1]).toBeCloseTo(48.85, 1);
  });

  it('names countries in the requested language', () => {
    expect(names('Paris', { language: 'de' })[0]).toBe('Paris, Île-de-France, Frankreich');
    expect(names('Tokyo', { language: 'ja' })[0]).toBe('Tokyo, 日本');
    expect(names('Tokyo', { language: 'zh-CN' })[0]).toBe('Tokyo, 日本');
    expect(names('Berlin', { language: 'xx' })[0]).toBe('Berlin, State of Berlin, Germany');
  });

  it('honours the limit and finds nothing for one letter or for nonsense', () => {
    expect(names('San', { limit: 3 })).toHaveLength(3);
    expect(names('Sa', { limit: 10 })).toHaveLength(10);
    expect(names('p')).toEqual([]);
    expect(names('   ')).toEqual([]);
    expect(names('qxqxqxqx')).toEqual([]);
  });
});

describe('reverse lookups over the bundled places', () => {
  it.each([
    // [lat, lng, address]
    [48.8566, 2.3522, 'Paris, Île-de-France, France'],
    [51.5074, -0.1278, 'London, England, United Kingdom'],
    [40.758, -73.9855, 'New York City, New York, United States'],
    [35.6895, 139.6917, 'Tokyo, Japan'],
    [-33.8688, 151.2093, 'Sydney, New South Wales, Australia'],
    // A suburb nearer than the city centre answers for itself.
    [48.8049, 2.1204, 'Versailles, Île-de-France, France'],
    // Far from any place, on land: the nearest place of that country, or the country alone.
    [72.0, -40.0, 'Greenland'],
    [23.4, 25.66, 'Egypt'],
  ])('%f, %f → %s', (lat, lng, address) => {
    expect(index.reverse(lat, lng, { landTest })?.address).toBe(address);
  });

  it.each([
    ['mid-Atlantic', 30, -40],
    ['Pacific', 0, -160],
    ['Southern Ocean', -60, 90],
  ])('answers null in the open sea (%s)', (_, lat, lng) => {
    expect(index.reverse(lat, lng, { landTest })).toBeNull();
  });

  it('gives the place name apart and the country in the requested language', () => {
    expect(index.reverse(48.8566, 2.3522, { landTest, language: 'fr' })).toEqual({ address: 'Paris, Île-de-France, France', name: 'Paris' });
    expect(index.reverse(52.52, 13.405, { landTest, language: 'ru' })?.address).toBe('Berlin, State of Berlin, Германия');
  });

  it('treats a point far from any place as sea without a land test', () => {
    expect(index.reverse(72.0, -40.0)).toBeNull();
  });
});
