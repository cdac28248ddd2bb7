// The real app with TERRAVO_DEVICES=usb against the fake device on the wire
// (tests/fake_device): an iPhone on iOS 16 with Developer Mode on and no disk
// image mounted, connected through the wizard, moved, and let go.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startFakeMapbox } from '../../tools/fake-mapbox/server.mjs';
import { launch } from './harness.mjs';
import { click as clickOnPage, el, present, waitShown } from './page.mjs';

const UDID = '00008030-FAKE0000000000AA';

/** Starts the fake usbmuxd with its device; resolves once it listens. */
function startFakeDevice(dir, args) {
  const socket = join(dir, 'usbmuxd.sock');
  const record = join(dir, 'record.jsonl');
  const child = spawn('python3', ['tests/fake_device/fake_device.py', '--socket', socket, '--record', record, ...args], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const received = (kind) =>
    existsSync(record)
      ? readFileSync(record, 'utf8').trim().split('\n').filter(Boolean).map((l) => JSON.parse(l)).filter((e) => !kind || e.kind === kind)
      : [];
  return new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`the fake device ended (${code})`)));
    child.stdout.once('data', () => resolve({ socket, received, stop: () => child.kill() }));
  });
}

const click = (app, testId, ms = 10000) => clickOnPage(app, testId, ms);
const text = (app, testId) =>
  app.eval(`return document.querySelector('[data-testid="${testId}"]').innerText.replace(/\\s+/g, ' ').trim()`);
const sim = (app, pick) => app.eval(`return window.__terravoStores.simulationStore.getState()${pick}`);

describe('a real iPhone over USB (the fake one on the wire)', () => {
  let app;
  let mapbox;
  let fake;
  let dir;
  before(async () => {
    dir = mkdtempSync(join(tmpdir(), 'terravo-usb-'));
    fake = await startFakeDevice(dir, ['--paired', '--ios', '16.4', '--image-missing']);
    mapbox = await startFakeMapbox({ port: 0 });
  });
  after(async () => {
    await app?.quit();
    await mapbox?.close();
    fake?.stop();
    rmSync(dir, { recursive: true, force: true });
  });

  it('connects through the wizard once the disk image is supplied', async () => {
    const images = join(dir, 'images');
    app = await launch({
      env: {
        TERRAVO_DEVICES: 'usb',
        USBMUXD_SOCKET_ADDRESS: `UNIX:${fake.socket}`,
        TERRAVO_DDI_DIR: images,
        TERRAVO_MAPBOX_API_URL: mapbox.url,
        TERRAVO_MAPBOX_TOKEN: 'pk.e2e',
      },
    });
    // The host started itself again on the real-device library and tells the page so (the About dialog shows it).
    assert.equal(await app.eval('return window.__TERRAVO__.config.devices'), 'usb');
    await click(app, 'welcome-checkbox');
    await click(app, 'welcome-start');
    await app.waitFor(() => app.eval(`return !!document.querySelector('.simulated-marker')`), 30000, 'the map');

    await click(app, 'device-panel');
    await click(app, 'device-panel-connect');
    await waitShown(app, `device-row-${UDID}`);
    assert.match(await text(app, `device-row-${UDID}`), /Test iPhone.*iOS 16\.4.*Paired.*Developer Mode/);
    await click(app, `device-row-${UDID}`);
    await waitShown(app, 'result-failed', 15000);
    assert.match(await text(app, 'result-message'), /No developer disk image for iOS 16\.4 in .*images/);

    mkdirSync(join(images, '16.4'), { recursive: true });
    writeFileSync(join(images, '16.4', 'DeveloperDiskImage.dmg'), Buffer.alloc(64 * 1024, 7));
    writeFileSync(join(images, '16.4', 'DeveloperDiskImage.dmg.signature'), Buffer.from('signature'));
    await click(app, 'result-retry');
    await waitShown(app, 'result-success', 15000);
    assert.match(await text(app, 'result-success'), /^Connected Successfully/);
    await click(app, 'result-done');
    assert.equal(fake.received('image_received')[0].size, 64 * 1024);
    assert.equal(fake.received('image_mount').length, 1);
  });

  it('sends the teleport target to the simulatelocation service, and resets it on disconnect', async () => {
    const map = await el(app, 'map-view');
    await app.driver.actions().move({ origin: map, x: 100, y: 90 }).click().perform();
    const target = await app.waitFor(() => sim(app, '.teleportTarget'), 5000, 'a teleport target');
    await click(app, 'teleport-move');
    if (await app.waitFor(() => present(app, 'cooldown-warn-dialog-game'), 3000, 'the game warning').catch(() => false))
      await click(app, 'cooldown-warn-continue');
    const marker = await sim(app, '.map.simulatedMarker');
    assert.deepEqual(marker, target);

    const set = await app.waitFor(
      () => fake.received('location_set').find((e) => Number(e.lat) === target.lat && Number(e.lng) === target.lng),
      5000,
      'the target at the fake device',
    );
    assert.match(set.lat, /\.\d{8,}$/);

    await click(app, 'device-panel');
    await click(app, `panel-disconnect-${UDID}`);
    await app.waitFor(() => fake.received().at(-1)?.kind === 'location_reset', 5000, 'a reset at the fake device');
  });
});
