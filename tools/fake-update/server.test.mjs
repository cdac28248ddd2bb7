import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { spawnFake } from '../lib/spawn-fake.mjs';
import { ANSWER_NAMES, CHECK_PATH, startFakeUpdate } from './server.mjs';

// The body the app sends, members in the app's order.
const CHECK_BODY = {
  appKey: 'terravo', platform: 3, architecture: 'x64', channel: 'stable', currentVersion: '1.0.0', buildNumber: 100,
};

let fake;
const check = (base = fake.url, body = CHECK_BODY) => fetch(`${base}${CHECK_PATH}`, {
  method: 'POST',
  headers: { 'Content-Type': 'application/json', 'tenant-id': '1' },
  body: JSON.stringify(body),
});

before(async () => {
  fake = await startFakeUpdate({ port: 0 });
});
after(() => fake.close());
beforeEach(() => fake.reset());

describe('update check answers', () => {
  it('answers each named case in the service envelope', async () => {
    const expected = {
      latest: { code: 0, data: { updateAvailable: false, forceUpdate: false } },
      available: { code: 0, data: { updateAvailable: true, forceUpdate: false, latestVersion: '1.1.0' } },
      required: { code: 0, data: { updateAvailable: true, forceUpdate: true, latestVersion: '2.0.0' } },
      'envelope-error': { code: 1004001, data: null },
    };
    for (const [name, want] of Object.entries(expected)) {
      fake.setAnswer(name);
      const res = await check();
      assert.equal(res.status, 200, name);
      const body = await res.json();
      assert.deepEqual(Object.keys(body), ['code', 'msg', 'data'], name);
      assert.equal(body.code, want.code, name);
      assert.equal(typeof body.msg, 'string');
      if (want.data === null) {
        assert.equal(body.data, null);
        assert.notEqual(body.msg, '');
        continue;
      }
      for (const [key, value] of Object.entries(want.data)) assert.equal(body.data[key], value, `${name}.${key}`);
      if (body.data.updateAvailable) {
        assert.ok(Number.isInteger(body.data.packageSize) && body.data.packageSize > 0);
        assert.match(body.data.changelog, /\n/, 'change notes keep their line breaks');
        const page = await fetch(body.data.downloadUrl);
        assert.equal(page.status, 200, 'the download page is served locally');
      }
    }
  });

  it('answers the failure cases the dialog must survive', async () => {
    fake.setAnswer('non-json');
    const html = await check();
    assert.equal(html.status, 200);
    await assert.rejects(html.json(), SyntaxError);

    fake.setAnswer('unavailable');
    assert.equal((await check()).status, 503);

    fake.setAnswer('down');
    await assert.rejects(check(), TypeError, 'the connection closes without an answer');
  });

  it('takes a custom answer for shapes the names do not cover', async () => {
    fake.setAnswer({ status: 200, body: { code: 0, msg: 'success', data: { updateAvailable: true, forceUpdate: true } } });
    assert.deepEqual((await (await check()).json()).data, { updateAvailable: true, forceUpdate: true });
    assert.throws(() => fake.setAnswer('maybe'), TypeError);
    assert.throws(() => fake.setAnswer({ body: {} }), TypeError);
    assert.equal(fake.answer().status, 200, 'a refused answer leaves the current one');
  });

  it('knows only POST on the check path', async () => {
    const res = await fetch(`${fake.url}${CHECK_PATH}`);
    assert.equal(res.status, 405);
  });
});

describe('request log, control and CORS', () => {
  it('records the headers and the body of each check as sent', async () => {
    await check();
    const [entry, ...rest] = fake.requests();
    assert.equal(rest.length, 0);
    assert.equal(entry.method, 'POST');
    assert.equal(entry.path, CHECK_PATH);
    assert.equal(entry.headers['content-type'], 'application/json');
    assert.equal(entry.headers['tenant-id'], '1');
    assert.equal(entry.body, JSON.stringify(CHECK_BODY), 'members in the order sent');
    assert.deepEqual(entry.json, CHECK_BODY);
  });

  it('switches answers over HTTP and refuses unknown names', async () => {
    const set = (answer) => fetch(`${fake.url}/__fake/answer`, { method: 'POST', body: JSON.stringify({ answer }) });
    assert.equal((await set('required')).status, 200);
    assert.equal((await (await check()).json()).data.forceUpdate, true);
    assert.equal((await set('sometimes')).status, 400);
    assert.deepEqual(await (await fetch(`${fake.url}/__fake/answer`)).json(), { answer: 'required' });
    const log = await (await fetch(`${fake.url}/__fake/requests`)).json();
    assert.deepEqual(log.map((r) => r.path), [CHECK_PATH], 'control requests are not logged');
  });

  it('answers the preflight of a JSON request with custom headers', async () => {
    const res = await fetch(`${fake.url}${CHECK_PATH}`, {
      method: 'OPTIONS',
      headers: {
        Origin: 'terravo://localhost',
        'Access-Control-Request-Method': 'POST',
        'Access-Control-Request-Headers': 'content-type,tenant-id',
      },
    });
    assert.equal(res.status, 204);
    assert.equal(res.headers.get('access-control-allow-origin'), '*');
    assert.match(res.headers.get('access-control-allow-methods'), /POST/);
    assert.equal(res.headers.get('access-control-allow-headers'), 'content-type,tenant-id');
    assert.equal((await check()).headers.get('access-control-allow-origin'), '*');
  });

  it('lists every answer name the command line accepts', () => {
    assert.deepEqual(ANSWER_NAMES, ['latest', 'available', 'required', 'envelope-error', 'non-json', 'down', 'unavailable']);
  });
});

describe('command line', () => {
  it('prints "listening <port>" first and starts with the chosen answer', async () => {
    const cli = await spawnFake(fileURLToPath(new URL('./server.mjs', import.meta.url)), ['--answer', 'available']);
    try {
      assert.equal(cli.firstLine, `listening ${cli.port}`);
      assert.equal((await (await check(cli.url)).json()).data.latestVersion, '1.1.0');
      await fetch(`${cli.url}/__fake/answer`, { method: 'POST', body: JSON.stringify({ answer: 'down' }) });
      await assert.rejects(check(cli.url));
      await fetch(`${cli.url}/__fake/reset`, { method: 'POST' });
      assert.equal((await (await check(cli.url)).json()).data.latestVersion, '1.1.0', 'a reset goes back to the answer at start');
    } finally {
      await cli.stop();
    }
  });

  it('exits with an error for an unknown answer name', async () => {
    await assert.rejects(
      spawnFake(fileURLToPath(new URL('./server.mjs', import.meta.url)), ['--answer', 'nonsense']),
      /unknown answer: nonsense/,
    );
  });
});
