import { describe, expect, it, vi } from 'vitest';
import { buildReverseResult, createGeocoder, forwardUrl, languageParam, reverseUrls, type GeocoderDeps } from './geocoding';

const API = 'https://api.example.test';

describe('requests', () => {
  it('forward: the text as one path component, five results, the language up to its "-"', () => {
    const url = new URL(forwardUrl(`${API}/`, 'pk.t', 'São Paulo/1', 'zh-CN'));
    expect(url.pathname).toBe('/geocoding/v5/mapbox.places/S%C3%A3o%20Paulo%2F1.json');
    expect(Object.fromEntries(url.searchParams)).toEqual({ access_token: 'pk.t', limit: '5', language: 'zh' });
    expect(languageParam('en')).toBe('en');
  });

  it('reverse: longitude first in shortest form; the place and postcode requests differ only in types', () => {
    const [places, postcode] = reverseUrls(API, 'pk.t', { lat: 39.9042, lng: 116.4074 }, 'ja').map((u) => new URL(u));
    expect(places.pathname).toBe('/geocoding/v5/mapbox.places/116.4074,39.9042.json');
    expect(Object.fromEntries(places.searchParams)).toEqual({
      access_token: 'pk.t',
      limit: '1',
      language: 'ja',
      types: 'poi,address,place,locality,neighborhood,district,region',
    });
    expect(postcode.pathname).toBe(places.pathname);
    expect(postcode.searchParams.get('types')).toBe('postcode');
  });
});

describe('reverse result', () => {
  const place = { features: [{ place_name: 'Rue de Rivoli, Paris, France', text: 'Rue de Rivoli' }] };
  it.each([
    ['with a postcode', place, { features: [{ text: '75001' }] }, { address: '75001, Rue de Rivoli, Paris, France', name: 'Rue de Rivoli' }],
    [
      'a name that already holds the postcode',
      { features: [{ place_name: "Chang'an Avenue, Dongcheng, Beijing 100006, China", text: "Chang'an Avenue" }] },
      { features: [{ text: '100006' }] },
      { address: "Chang'an Avenue, Dongcheng, Beijing 100006, China", name: "Chang'an Avenue" },
    ],
    ['without a postcode feature', place, { features: [] }, { address: 'Rue de Rivoli, Paris, France', name: 'Rue de Rivoli' }],
    ['a feature without a name', { features: [{}] }, { features: [] }, { address: '' }],
    ['the open sea', { features: [] }, { features: [{ text: '1' }] }, null],
    ['no features at all', {}, {}, null],
  ])('%s', (_, a, b, result) => {
    expect(buildReverseResult(a, b)).toEqual(result);
  });
});

function deps(answers: Record<string, unknown>, over: Partial<GeocoderDeps> = {}): GeocoderDeps {
  const fetch = vi.fn(async (url: string) => {
    const key = Object.keys(answers).find((k) => url.includes(k));
    const a = key ? answers[key] : { status: 404 };
    if (a === 'drop') throw new TypeError('Failed to fetch');
    const { status = 200, body } = a as { status?: number; body?: unknown };
    return new Response(typeof body === 'string' ? body : JSON.stringify(body), { status });
  });
  return {
    fetch: fetch as unknown as typeof globalThis.fetch,
    config: () => ({ mapboxToken: 'pk.t', mapboxApiUrl: API }),
    language: () => 'en',
    offline: () => false,
    local: async () => null,
    ...over,
  };
}

describe('geocoder', () => {
  it('search: up to five suggestions; any failure gives null', async () => {
    const six = Array.from({ length: 6 }, (_, i) => ({ place_name: `P${i}, X`, center: [i, i], text: `P${i}` }));
    expect(await createGeocoder(deps({ 'Pa.json': { body: { features: six } } })).searchPlaces('Pa')).toHaveLength(5);
    for (const a of [{ status: 401, body: { message: 'Not Authorized - Invalid Token' } }, { body: 'not json' }, { body: {} }, 'drop']) {
      expect(await createGeocoder(deps({ 'Pa.json': a })).searchPlaces('Pa')).toBeNull();
    }
  });

  it('reverse: both requests at once; a failed postcode request fails the lookup', async () => {
    const d = deps({ 'types=poi': { body: { features: [{ place_name: 'Somewhere', text: 'S' }] } }, 'types=postcode': { status: 500 } });
    expect(await createGeocoder(d).reverseGeocode(1, 2)).toBeNull();
    expect(d.fetch).toHaveBeenCalledTimes(2);
  });

  it('offline: answers from the bundled places, and never asks the service', async () => {
    const local = { search: vi.fn(() => [{ place_name: 'Paris, Île-de-France, France', center: [2.35, 48.85] as [number, number] }]), reverse: vi.fn(() => null) };
    const d = deps({}, { offline: () => true, local: async () => local });
    const g = createGeocoder(d);
    expect(await g.searchPlaces('Par')).toEqual([{ place_name: 'Paris, Île-de-France, France', center: [2.35, 48.85] }]);
    expect(local.search).toHaveBeenCalledWith('Par', 5);
    expect(await g.reverseGeocode(0, -30)).toBeNull();
    expect(d.fetch).not.toHaveBeenCalled();
  });
});
