// @vitest-environment node
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startFakeMapbox, type FakeMapbox } from '../../../tools/fake-mapbox/server.mjs';
import { createRoadRouter, directionsUrl } from './roadRoute';

const A = { lat: 39.9042, lng: 116.4074 };
const B = { lat: 39.9142, lng: 116.4174 };
const TOKEN = 'pk.secret-token';

let mapbox: FakeMapbox;
beforeAll(async () => {
  mapbox = await startFakeMapbox({ port: 0 });
});
afterAll(() => mapbox?.close());
beforeEach(() => mapbox.reset());

function router(opts: { token?: string; profile?: string; fetch?: typeof fetch } = {}) {
  const lines: string[] = [];
  const keep = (...args: unknown[]) => lines.push(args.map((a) => (typeof a === 'string' ? a : JSON.stringify(a))).join(' '));
  const fetchRoadRoute = createRoadRouter({
    fetch: opts.fetch ?? fetch,
    config: () => ({ mapboxToken: opts.token ?? TOKEN, mapboxApiUrl: `${mapbox.url}/` }),
    profile: () => opts.profile ?? 'driving',
    log: { log: keep, error: keep },
  });
  return { fetchRoadRoute, lines };
}

describe('fetchRoadRoute', () => {
  it('asks for the profile with longitude first and turns the geometry into points in travel order', async () => {
    const { fetchRoadRoute, lines } = router({ profile: 'walking' });
    const points = await fetchRoadRoute(A, B);
    const [req] = mapbox.requests();
    expect(req.path.split('?')[0]).toBe('/directions/v5/mapbox/walking/116.4074,39.9042;116.4174,39.9142');
    expect(req.query).toEqual({ geometries: 'geojson', overview: 'full', access_token: TOKEN });
    // The fake snaps to a road grid a few metres from A and B.
    expect(points.length).toBeGreaterThan(2);
    expect(points[0].lat).toBeCloseTo(A.lat, 3);
    expect(points.at(-1)!.lng).toBeCloseTo(B.lng, 3);
    expect(lines.some((l) => l.startsWith('[Directions] Got'))).toBe(true);
    expect(lines.join('\n')).not.toContain(TOKEN);
  });

  it.each(['driving', 'cycling', 'walking', 'flying'])('profile %s', async (profile) => {
    await router({ profile }).fetchRoadRoute(A, B);
    expect(mapbox.requests()[0].path).toContain(`/mapbox/${profile === 'flying' ? 'driving' : profile}/`);
  });

  it('takes [lng, lat] pairs as they come', async () => {
    mapbox.setAnswers({ directions: { status: 200, body: { routes: [{ geometry: { coordinates: [[116.4, 39.9], [116.41, 39.91]] } }] } } });
    expect(await router().fetchRoadRoute(A, B)).toEqual([
      { lat: 39.9, lng: 116.4 },
      { lat: 39.91, lng: 116.41 },
    ]);
  });

  it.each([
    ['no routes', { status: 200, body: { code: 'NoRoute', routes: [] } }, 'No route found'],
    ['no routes member', { status: 200, body: { code: 'Ok' } }, 'No route found'],
    ['a body that is not JSON', { status: 200, body: 'oops' }, 'No route found'],
    ['401 with its body', { status: 401, body: 'Not Authorized - Invalid Token' }, 'Directions API error: 401 Not Authorized - Invalid Token'],
    ['a dropped connection', { drop: true as const }, /^Network error: /],
  ])('%s', async (_name, answer, error) => {
    mapbox.setAnswers({ directions: answer });
    const { fetchRoadRoute, lines } = router();
    await expect(fetchRoadRoute(A, B)).rejects.toThrow(error);
    expect(lines.join('\n')).not.toContain(TOKEN);
  });

  it('sends nothing without a token', async () => {
    let asked = 0;
    const { fetchRoadRoute } = router({ token: '', fetch: (() => (asked++, Promise.reject(new Error('no')))) as typeof fetch });
    await expect(fetchRoadRoute(A, B)).rejects.toThrow('No route found');
    expect(asked).toBe(0);
  });

  it('writes numbers in their shortest form', () => {
    expect(directionsUrl('https://x.test', 'driving', { lat: 0.1, lng: -1e-7 }, { lat: 1, lng: 2 })).toBe(
      'https://x.test/directions/v5/mapbox/driving/-1e-7,0.1;2,1?geometries=geojson&overview=full',
    );
  });
});
