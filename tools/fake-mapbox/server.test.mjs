import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { spawnFake } from '../lib/spawn-fake.mjs';
import { encodePolyline } from './directions.mjs';
import { haversineMetres } from './places.mjs';
import { startFakeMapbox } from './server.mjs';
import { STREETS_CENTER } from './streets.mjs';
import { VectorTile } from '@mapbox/vector-tile';
import { PbfReader as Pbf } from 'pbf';

const TOKEN = 'pk.test';
const REVERSE_TYPES = 'poi,address,place,locality,neighborhood,district,region';

let fake;
const get = async (path, params = {}) => {
  const query = new URLSearchParams({ access_token: TOKEN, ...params });
  const res = await fetch(`${fake.url}${path}?${query}`);
  const text = await res.text();
  let body = text;
  try {
    body = JSON.parse(text);
  } catch { /* not JSON: keep the text */ }
  return { status: res.status, headers: res.headers, body, bytes: Buffer.from(text, 'latin1') };
};
const forward = (text, params = {}) => get(`/geocoding/v5/mapbox.places/${encodeURIComponent(text)}.json`, { limit: '5', ...params });
const reverse = (lng, lat, params) => get(`/geocoding/v5/mapbox.places/${lng},${lat}.json`, params);
const route = (points, params = { geometries: 'geojson', overview: 'full' }) => get(
  `/directions/v5/mapbox/driving/${points.map((p) => `${p.lng},${p.lat}`).join(';')}`, params,
);

const PARIS = { lat: 48.8566, lng: 2.3522 };
const NEAR_PARIS = { lat: 48.86, lng: 2.35 };
const NEW_YORK = { lat: 40.7128, lng: -74.006 };

before(async () => {
  fake = await startFakeMapbox({ port: 0, rejectTokens: ['pk.revoked'] });
});
after(() => fake.close());
beforeEach(() => fake.reset());

describe('map styles for the renderer', () => {
  const STYLES = ['streets-v12', 'navigation-night-v1', 'satellite-streets-v12'];

  it('serves each style with inline data, a fill, a line and a name-labelled symbol layer', async () => {
    const backgrounds = new Set();
    for (const id of STYLES) {
      const { status, body: style } = await get(`/styles/v1/mapbox/${id}`, { sdk: 'js-3.0.0' });
      assert.equal(status, 200, id);
      assert.equal(style.version, 8);
      const types = new Set(style.layers.map((l) => l.type));
      for (const t of ['fill', 'line', 'symbol']) assert.ok(types.has(t), `${id} has a ${t} layer`);
      const symbol = style.layers.find((l) => l.type === 'symbol');
      assert.match(JSON.stringify(symbol.layout['text-field']), /"get","name/);
      const places = Object.values(style.sources).flatMap((s) => s.data?.features ?? [])
        .filter((f) => f.geometry.type === 'Point');
      const tokyo = places.find((f) => f.properties.name_en === 'Tokyo');
      assert.equal(tokyo.properties.name_ja, '東京');
      assert.equal(tokyo.properties['name_zh-Hans'], '东京');
      assert.ok(Object.values(style.sources).every((s) => s.type === 'geojson'));
      assert.match(style.sprite, /^mapbox:\/\/sprites\/mapbox\//);
      backgrounds.add(style.layers.find((l) => l.type === 'background').paint['background-color']);
    }
    assert.equal(backgrounds.size, STYLES.length, 'each style has its own colours');
  });

  it('answers the resources the renderer asks for next', async () => {
    const cases = [
      ['/styles/v1/mapbox/streets-v12/iconset.pbf', 404, null],
      ['/styles/v1/mapbox/streets-v12/sprite.json', 200, 'application/json'],
      ['/styles/v1/mapbox/navigation-night-v1/sprite@2x.json', 200, 'application/json'],
      ['/styles/v1/mapbox/streets-v12/sprite.png', 200, 'image/png'],
      ['/styles/v1/mapbox/satellite-streets-v12/sprite@2x.png', 200, 'image/png'],
      ['/fonts/v1/mapbox/Open%20Sans%20Regular,Arial%20Unicode%20MS%20Regular/0-255.pbf', 200, 'application/x-protobuf'],
      ['/v4/mapbox.mapbox-streets-v8.json', 200, 'application/json'],
      ['/v4/mapbox.mapbox-streets-v8/3/4/2.vector.pbf', 200, 'application/x-protobuf'],
      ['/styles/v1/mapbox/no-such-style', 404, null],
    ];
    for (const [path, status, type] of cases) {
      const res = await get(path);
      assert.equal(res.status, status, path);
      if (type) assert.match(res.headers.get('content-type'), new RegExp(type.replace('/', '\\/')), path);
    }
    assert.deepEqual((await get('/styles/v1/mapbox/streets-v12/sprite.json')).body, {});
    const png = Buffer.from(await (await fetch(`${fake.url}/styles/v1/mapbox/streets-v12/sprite.png?access_token=${TOKEN}`)).arrayBuffer());
    assert.deepEqual([...png.subarray(1, 4)], [...Buffer.from('PNG')]);
    const tilejson = (await get('/v4/mapbox.mapbox-streets-v8.json')).body;
    assert.ok(tilejson.tiles[0].startsWith(`${fake.url}/v4/mapbox.mapbox-streets-v8/{z}/{x}/{y}`));
    assert.equal((await fetch(`${fake.url}/events/v2?access_token=${TOKEN}`, { method: 'POST', body: '[]' })).status, 204);
  });
});

describe('access tokens', () => {
  it('answers a rejected token with 401 on every service, any other token is accepted', async () => {
    const paths = [
      '/styles/v1/mapbox/streets-v12',
      '/geocoding/v5/mapbox.places/Paris.json',
      '/directions/v5/mapbox/driving/2.35,48.85;2.4,48.9',
    ];
    fake.setAnswers({ rejectTokens: ['pk.revoked', 'pk.other'] });
    for (const path of paths) {
      for (const token of ['pk.revoked', 'pk.other']) {
        const res = await get(path, { access_token: token });
        assert.equal(res.status, 401, `${path} ${token}`);
        assert.deepEqual(res.body, { message: 'Not Authorized - Invalid Token' });
      }
      assert.equal((await get(path, { access_token: 'pk.anything-else' })).status, 200, path);
      const missing = await fetch(`${fake.url}${path}`);
      assert.equal(missing.status, 401);
      assert.deepEqual(await missing.json(), { message: 'Not Authorized - No Token' });
    }
  });

  it('rejects the tokens given at start until they are replaced, and again after a reset', async () => {
    const other = await startFakeMapbox({ rejectTokens: ['pk.start'] });
    try {
      const res = await fetch(`${other.url}/geocoding/v5/mapbox.places/Paris.json?access_token=pk.start`);
      assert.equal(res.status, 401);
      other.setAnswers({ rejectTokens: [] });
      assert.equal((await fetch(`${other.url}/geocoding/v5/mapbox.places/Paris.json?access_token=pk.start`)).status, 200);
      await fetch(`${other.url}/__fake/reset`, { method: 'POST' });
      assert.equal((await fetch(`${other.url}/geocoding/v5/mapbox.places/Paris.json?access_token=pk.start`)).status, 401,
        'a reset goes back to the tokens given at start');
      assert.equal(other.requests().length, 1, 'and empties the log');
    } finally {
      await other.close();
    }
  });
});

describe('geocoding', () => {
  it('finds cities by any of their names, in the requested language, in the published shape', async () => {
    const cases = [
      ['Tokyo', 'ja', '東京', '東京, 日本'],
      ['東京', 'en', 'Tokyo', 'Tokyo, Japan'],
      ['new york', 'fr', 'New York', 'New York, États-Unis'],
      ['Peking', 'de', 'Peking', 'Peking, China'],
      ['Sao Paulo', 'pt', 'São Paulo', 'São Paulo, Brasil'],
      ['Paris, France', 'zh', '巴黎', '巴黎, 法国'],
    ];
    for (const [text, language, name, placeName] of cases) {
      const { status, body } = await forward(text, { language });
      assert.equal(status, 200, text);
      assert.equal(body.type, 'FeatureCollection');
      const [first] = body.features;
      assert.equal(first.text, name, text);
      assert.equal(first.place_name, placeName, text);
      assert.equal(first[`place_name_${language}`], placeName);
      assert.deepEqual(first.place_type, ['place']);
      assert.match(first.id, /^place\.\d+$/);
      assert.deepEqual(first.geometry.coordinates, first.center);
      assert.equal(first.context.at(-1).id.split('.')[0], 'country');
    }
    const tokyo = (await forward('Tokyo')).body.features[0];
    assert.deepEqual(tokyo.center, [139.7671, 35.6812], 'center is [lng, lat]');
  });

  it('answers no features for a place it does not know, and at most `limit`', async () => {
    assert.deepEqual((await forward('Atlantis')).body.features, []);
    const many = await forward('a', { limit: '3' });
    assert.equal(many.body.features.length, 3);
    assert.equal((await forward('Paris', { limit: '11' })).status, 422);
  });

  it('reverse-geocodes a point to an address and, separately, its postcode', async () => {
    const main = await reverse(NEAR_PARIS.lng, NEAR_PARIS.lat, { limit: '1', language: 'en', types: REVERSE_TYPES });
    assert.equal(main.status, 200);
    assert.deepEqual(main.body.query, [NEAR_PARIS.lng, NEAR_PARIS.lat]);
    assert.equal(main.body.features.length, 1);
    assert.equal(main.body.features[0].place_name, 'Rue de Rivoli, 75001 Paris, France');
    assert.equal(main.body.features[0].text, 'Rue de Rivoli');

    const postcode = await reverse(NEAR_PARIS.lng, NEAR_PARIS.lat, { limit: '1', language: 'en', types: 'postcode' });
    assert.deepEqual(postcode.body.features.map((f) => [f.place_type[0], f.text]), [['postcode', '75001']]);

    // Far from land and towns: nothing, for both requests.
    for (const types of [REVERSE_TYPES, 'postcode']) {
      assert.deepEqual((await reverse(-30, 30, { limit: '1', types })).body.features, []);
    }
  });

  it('refuses a reverse limit above 1 unless exactly one type is asked for', async () => {
    const cases = [
      [{ limit: '2', types: 'poi,address' }, 422],
      [{ limit: '5', types: REVERSE_TYPES }, 422],
      [{ limit: '5' }, 422],
      [{ limit: '5', types: 'place' }, 200],
      [{ limit: '1', types: REVERSE_TYPES }, 200],
      [{}, 200],
    ];
    for (const [params, status] of cases) {
      const res = await reverse(PARIS.lng, PARIS.lat, params);
      assert.equal(res.status, status, JSON.stringify(params));
      if (status === 422) {
        assert.deepEqual(res.body, { message: 'limit must be combined with a single type parameter when reverse geocoding' });
      }
    }
    // A typed "lng,lat" search is a reverse request to the service, so limit=5 is refused too.
    assert.equal((await forward('2.35,48.86')).status, 422);
  });
});

describe('directions', () => {
  it('answers a road-like route from near A to near B', async () => {
    const B = { lat: 48.8738, lng: 2.295 };
    const { status, body } = await route([PARIS, B]);
    assert.equal(status, 200);
    assert.equal(body.code, 'Ok');
    const [r] = body.routes;
    assert.equal(r.geometry.type, 'LineString');
    const coords = r.geometry.coordinates.map(([lng, lat]) => ({ lng, lat }));
    assert.ok(coords.length > 2);
    assert.ok(haversineMetres(coords[0], PARIS) < 20, 'starts on the road nearest A');
    assert.ok(haversineMetres(coords.at(-1), B) < 20, 'ends on the road nearest B');
    assert.ok(r.distance >= haversineMetres(PARIS, B));
    assert.ok(r.duration > 0);
  });

  it('answers NoRoute with status 200 when the points are an ocean apart', async () => {
    const res = await route([PARIS, NEW_YORK]);
    assert.equal(res.status, 200);
    assert.equal(res.body.code, 'NoRoute');
    assert.deepEqual(res.body.routes, []);
  });

  it('encodes the geometry as a polyline unless geojson is asked for', async () => {
    assert.equal(encodePolyline([[-120.2, 38.5], [-120.95, 40.7], [-126.453, 43.252]]), '_p~iF~ps|U_ulLnnqC_mqNvxq`@');
    const points = [PARIS, { lat: 48.87, lng: 2.33 }];
    const [json, poly] = await Promise.all([route(points), route(points, {})]);
    assert.equal(poly.body.routes[0].geometry, encodePolyline(json.body.routes[0].geometry.coordinates));
  });

  it('refuses malformed waypoints', async () => {
    const res = await get('/directions/v5/mapbox/driving/2.35,48.85', { geometries: 'geojson' });
    assert.equal(res.status, 422);
    assert.equal(res.body.code, 'InvalidInput');
  });
});

describe('answers chosen by tests', () => {
  it('replaces one service answer at a time until it is set back to default', async () => {
    fake.setAnswers({ directions: { status: 503, body: 'upstream timeout' } });
    const broken = await route([PARIS, { lat: 48.87, lng: 2.33 }]);
    assert.equal(broken.status, 503);
    assert.equal(broken.body, 'upstream timeout');
    assert.equal((await forward('Paris')).status, 200, 'other services keep their answers');

    fake.setAnswers({ directions: 'default' });
    assert.equal((await route([PARIS, { lat: 48.87, lng: 2.33 }])).body.code, 'Ok');
  });

  it('lets the postcode answer differ from the address answer', async () => {
    fake.setAnswers({ geocodePostcode: { status: 200, body: { type: 'FeatureCollection', features: [] } } });
    const [main, postcode] = await Promise.all([
      reverse(PARIS.lng, PARIS.lat, { limit: '1', types: REVERSE_TYPES }),
      reverse(PARIS.lng, PARIS.lat, { limit: '1', types: 'postcode' }),
    ]);
    assert.equal(main.body.features.length, 1);
    assert.deepEqual(postcode.body.features, []);

    fake.setAnswers({ geocodePostcode: 'default', geocodeReverse: { status: 500, body: { message: 'Internal' } } });
    assert.equal((await reverse(PARIS.lng, PARIS.lat, { limit: '1', types: 'postcode' })).status, 500,
      'without a postcode answer, the reverse answer covers both requests');
  });

  it('keeps answering 422 for a request the real service refuses, whatever the canned answer', async () => {
    fake.setAnswers({ geocodeReverse: { status: 200, body: { features: [] } } });
    assert.equal((await reverse(PARIS.lng, PARIS.lat, { limit: '3', types: 'poi,address' })).status, 422);
  });

  it('can drop the connection to simulate a network failure', async () => {
    fake.setAnswers({ geocodeForward: { drop: true } });
    await assert.rejects(fetch(`${fake.url}/geocoding/v5/mapbox.places/Paris.json?access_token=${TOKEN}`));
  });

  it('refuses malformed answers and leaves the current ones in place', () => {
    const bad = [{ directions: { body: {} } }, { unknownKey: 'default' }, { rejectTokens: 'pk.x' }, { geocodeForward: 500 }];
    for (const changes of bad) assert.throws(() => fake.setAnswers(changes), TypeError, JSON.stringify(changes));
    assert.equal(fake.answers().directions, 'default');
  });

  it('is controlled over HTTP the same way, for a fake in another process', async () => {
    const post = (body) => fetch(`${fake.url}/__fake/answers`, { method: 'POST', body: JSON.stringify(body) });
    assert.equal((await post({ geocodeForward: { status: 401, body: { message: 'Not Authorized - Invalid Token' } } })).status, 200);
    assert.equal((await forward('Paris')).status, 401);
    assert.equal((await post({ geocodeForward: { nope: 1 } })).status, 400);
    assert.equal((await forward('Paris')).status, 401, 'a refused change leaves the answer as it was');
    await post({ geocodeForward: 'default' });
    assert.equal((await forward('Paris')).status, 200);
  });
});

describe('request log and CORS', () => {
  it('logs each service request with its raw path and decoded query, not the control requests', async () => {
    await forward('New York', { language: 'ja' });
    await fetch(`${fake.url}/__fake/answers`);
    const [entry, ...rest] = fake.requests();
    assert.equal(rest.length, 0);
    assert.equal(entry.method, 'GET');
    assert.equal(entry.path, '/geocoding/v5/mapbox.places/New%20York.json');
    assert.deepEqual(entry.query, { access_token: TOKEN, limit: '5', language: 'ja' });

    const viaHttp = await (await fetch(`${fake.url}/__fake/requests`)).json();
    assert.deepEqual(viaHttp.map((r) => r.path), [entry.path]);
    assert.equal((await fetch(`${fake.url}/__fake/requests`, { method: 'DELETE' })).status, 204);
    assert.deepEqual(fake.requests(), []);
  });

  it('allows any origin on answers, errors and preflights', async () => {
    const preflight = await fetch(`${fake.url}/geocoding/v5/mapbox.places/Paris.json`, {
      method: 'OPTIONS',
      headers: { Origin: 'terravo://localhost', 'Access-Control-Request-Method': 'GET', 'Access-Control-Request-Headers': 'x-test' },
    });
    assert.equal(preflight.status, 204);
    assert.equal(preflight.headers.get('access-control-allow-origin'), '*');
    assert.match(preflight.headers.get('access-control-allow-headers'), /x-test/);
    for (const res of [await forward('Paris'), await get('/nowhere'), await get('/styles/v1/mapbox/streets-v12', { access_token: 'pk.revoked' })]) {
      assert.equal(res.headers.get('access-control-allow-origin'), '*');
    }
    assert.equal(fake.requests().filter((r) => r.method === 'OPTIONS').length, 0, 'preflights are not logged');
  });
});

describe('command line', () => {
  it('prints "listening <port>" first and serves with the given rejected tokens', async () => {
    const cli = await spawnFake(fileURLToPath(new URL('./server.mjs', import.meta.url)), ['--reject-token', 'pk.cli']);
    try {
      assert.equal(cli.firstLine, `listening ${cli.port}`);
      const bad = await fetch(`${cli.url}/styles/v1/mapbox/streets-v12?access_token=pk.cli`);
      assert.equal(bad.status, 401);
      await fetch(`${cli.url}/__fake/answers`, { method: 'POST', body: JSON.stringify({ directions: { status: 500, body: '' } }) });
      assert.equal((await fetch(`${cli.url}/directions/v5/mapbox/driving/1,1;1.1,1.1?access_token=pk.ok`)).status, 500);
      const log = await (await fetch(`${cli.url}/__fake/requests`)).json();
      assert.deepEqual(log.map((r) => r.query.access_token), ['pk.cli', 'pk.ok']);
    } finally {
      await cli.stop();
    }
  });
});

describe('keyless street map', () => {
  const tileAt = (z, { lat, lng }) => {
    const n = 2 ** z;
    const x = Math.floor(((lng + 180) / 360) * n);
    const r = (lat * Math.PI) / 180;
    const y = Math.floor(((1 - Math.log(Math.tan(r) + 1 / Math.cos(r)) / Math.PI) / 2) * n);
    return `${z}/${x}/${y}`;
  };

  it('serves light and dark styles without a token, pointing at its own tiles', async () => {
    for (const name of ['liberty', 'dark']) {
      const res = await fetch(`${fake.url}/openmap/styles/${name}`);
      assert.equal(res.status, 200);
      const style = await res.json();
      assert.deepEqual(style.sources.streets.tiles, [`${fake.url}/openmap/tiles/{z}/{x}/{y}.pbf`]);
    }
    assert.equal((await fetch(`${fake.url}/openmap/styles/refused`)).status, 403);
    assert.equal((await fetch(`${fake.url}/openmap/styles/satellite`)).status, 404);
  });

  it('has streets and buildings over the test location at zooms 13–17 only', async () => {
    for (const z of [13, 16, 17]) {
      const res = await fetch(`${fake.url}/openmap/tiles/${tileAt(z, STREETS_CENTER)}.pbf`);
      assert.equal(res.status, 200);
      const tile = new VectorTile(new Pbf(Buffer.from(await res.arrayBuffer())));
      assert.ok(tile.layers.transportation.length > 0, `roads at z${z}`);
      assert.ok(tile.layers.building.length > 0, `buildings at z${z}`);
    }
    assert.equal((await fetch(`${fake.url}/openmap/tiles/${tileAt(12, STREETS_CENTER)}.pbf`)).status, 404);
    // Far from the test location a tile is empty, not missing.
    const far = await fetch(`${fake.url}/openmap/tiles/${tileAt(16, { lat: 48.85, lng: 2.35 })}.pbf`);
    assert.equal(far.status, 200);
    assert.deepEqual(Object.keys(new VectorTile(new Pbf(Buffer.from(await far.arrayBuffer()))).layers), []);
  });
});
