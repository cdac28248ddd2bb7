import assert from 'node:assert/strict';
import { after, describe, it } from 'node:test';
import { launch } from './harness.mjs';

const IPHONE = '00008110-001A2B3C4D5E6F70';

describe('the simulated device library behind the real app', () => {
  let app;
  after(async () => app?.quit());

  it('lists, connects and sets a location on the default scenario\'s iPhone', async () => {
    app = await launch();
    // Record every device event the page receives, beside the app's own listener.
    await app.eval(`window.__deviceEvents = []; const g = window.__TERRAVO__; const prev = g.sink;
      g.sink = (b) => { for (const [n, p] of b) if (n === 'mobile_device:event') window.__deviceEvents.push(p); prev && prev(b); };`);
    const events = () => app.eval('return window.__deviceEvents');

    await app.waitFor(async () => {
      assert.deepEqual(await app.invoke('device_list_async'), { ok: null });
      const list = (await events()).filter((e) => e.eventName === 'device:list_updated').pop();
      return list?.data?.some((d) => d.udid === IPHONE) ? list : null;
    }, 5000, 'a list with the iPhone');

    assert.deepEqual(await app.invoke('device_connect_async', { udid: IPHONE, connectionType: 'USB' }), { ok: null });
    await app.waitFor(async () => (await events()).some((e) => e.eventName === 'connection:success' && e.data?.udid === IPHONE), 5000, 'connection:success');

    assert.deepEqual(await app.invoke('location_set_async', { udid: IPHONE, latitude: 48.858, longitude: 2.2945 }), { ok: null });
    const set = await app.waitFor(() => app.readSimLog().find((l) => l.call === 'SetLocationAsync' && l.udid === IPHONE), 3000, 'the sim log line');
    assert.equal(set.lat, 48.858);
    assert.equal(set.lng, 2.2945);
    assert.ok(app.readSimLog().some((l) => l.call === 'ConnectDeviceAsync' && l.udid === IPHONE));
  });

  it('refuses bad arguments before the library sees them', async () => {
    const before = app.readSimLog().length;
    const bad = await app.invoke('location_set_async', { udid: IPHONE, latitude: '48', longitude: 2 });
    assert.match(bad.err, /latitude/);
    const url = await app.invoke('open_external_url', { url: 'file:///etc/passwd' });
    assert.equal(url.err, 'Only http(s) URLs can be opened');
    assert.equal(app.readSimLog().length, before);
  });
});
