import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, describe, it } from 'node:test';
import { launch, sleep } from './harness.mjs';

describe('web-view host', () => {
  let app;
  after(async () => app?.quit());

  it('loads the UI, which asks for the window to be shown', async () => {
    app = await launch();
    const visible = await app.waitFor(async () => (await app.invoke('plugin:window|is_visible', { label: 'main' })).ok, 5000, 'shown window');
    assert.equal(visible, true);
    assert.equal(await app.eval('return location.origin'), 'terravo://localhost');
    // Style sheets are refused in strict mode unless served as text/css.
    assert.equal(await app.eval('return [...document.styleSheets].some((s) => s.href && s.cssRules.length > 0)'), true);
    await app.screenshot('build/screenshots/e2e-host-loaded.png');
  });

  it('answers commands, rejects unknown and refused ones with their texts', async () => {
    assert.deepEqual(await app.invoke('test_echo', { a: [1, 'x'] }), { ok: { a: [1, 'x'] } });
    const unknown = await app.invoke('no_such_command');
    assert.match(unknown.err, /no_such_command not found/);
    const refused = await app.invoke('plugin:window|set_title', { label: 'main', value: 'x' });
    assert.match(refused.err, /not allowed/);
    // Anything but the adapter's JSON text is answered with an error, never left pending.
    const bad = await app.evalAsync(`const done = arguments[0];
      window.webkit.messageHandlers.terravo.postMessage({cmd: 'test_echo'})
        .then(() => done('resolved'), (e) => done(e.message));
      setTimeout(() => done('pending'), 2000);`);
    assert.equal(bad, 'Malformed command message');
  });

  it('refuses a foreign frame, so it can never reach the command handler', async () => {
    const hits = [];
    const server = createServer((req, res) => {
      hits.push(req.url);
      res.setHeader('content-type', 'text/html');
      res.end(`<script>window.webkit.messageHandlers.terravo.postMessage(JSON.stringify({cmd:'test_emit',args:{name:'foreign',count:1}}))
        .then(() => fetch('/answered'), () => fetch('/refused'));</script>`);
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    const url = `http://127.0.0.1:${server.address().port}/frame.html`;
    await app.eval(`const f = document.createElement('iframe'); f.src = arguments[0]; document.body.appendChild(f);`, url);
    await app.eval(`window.open(arguments[0].replace('frame', 'popup'), '_self')`, url);
    await sleep(1500);
    server.close();
    assert.deepEqual(hits, []);
    assert.equal(await app.eval('return location.origin'), 'terravo://localhost');
  });

  it('delivers events emitted on host threads, all of them and in each thread\'s order', async () => {
    await app.eval(`window.__seen = []; const g = window.__TERRAVO__; const prev = g.sink;
      g.sink = (batch) => { for (const [n, p] of batch) if (n === 'test:burst') window.__seen.push(p); prev && prev(batch); };`);
    assert.deepEqual(await app.invoke('test_emit', { name: 'test:burst', threads: 4, count: 2500 }), { ok: null });
    const seen = await app.waitFor(async () => {
      const s = await app.eval('return window.__seen');
      return s.length >= 10000 ? s : null;
    }, 10000, 'all events');
    assert.equal(seen.length, 10000);
    const next = [0, 0, 0, 0];
    for (const e of seen) assert.equal(e.seq, next[e.thread]++);
  });

  it('saves downloads under a new name instead of overwriting', async () => {
    for (let i = 0; i < 2; i++) {
      await app.eval(`const a = document.createElement('a');
        a.href = URL.createObjectURL(new Blob(['<gpx/>'], {type: 'application/gpx+xml'}));
        a.download = 'trip.gpx'; document.body.appendChild(a); a.click(); a.remove();`);
      await sleep(700);
    }
    const folder = existsSync(join(app.home, 'Downloads')) ? join(app.home, 'Downloads') : app.home;
    const names = readdirSync(folder).filter((n) => n.startsWith('trip'));
    assert.deepEqual(names.sort(), ['trip (1).gpx', 'trip.gpx']);
  });

  it('keeps localStorage across a restart', async () => {
    const home = app.home;
    await app.eval(`localStorage.setItem('e2e-probe', 'kept')`);
    // The window closes before the answer can travel back; the session ends with it.
    await app.invoke('plugin:window|close', { label: 'main' }).catch(() => {});
    await app.quit();
    app = await launch({ home });
    assert.equal(await app.eval(`return localStorage.getItem('e2e-probe')`), 'kept');
  });
});
