// The first whole journey: a simulated iPhone connected through the wizard,
// a point picked on the map, "Move Here", and the position arriving at the device.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startFakeMapbox } from '../../tools/fake-mapbox/server.mjs';
import { launch, sleep } from './harness.mjs';
import { click, connectThroughWizard, el, present, sim, text, waitShown } from './page.mjs';

const IPHONE = '00008110-001A2B3C4D5E6F70';
const shots = 'build/screenshots';

/** A click on the map `dx`, `dy` px from its centre; resolves to the new target. */
async function pickOnMap(app, dx, dy) {
  const before = await sim(app, '.teleportTarget');
  const map = await el(app, 'map-view');
  await app.driver.actions().move({ origin: map, x: dx, y: dy }).click().perform();
  const target = await app.waitFor(async () => {
    const t = await sim(app, '.teleportTarget');
    return t && JSON.stringify(t) !== JSON.stringify(before) ? t : null;
  }, 5000, 'a new teleport target');
  await waitShown(app, 'teleport-card');
  return target;
}

describe('teleport journey on the real app', () => {
  let app;
  let mapbox;
  before(async () => {
    mapbox = await startFakeMapbox({ port: 0 });
  });
  after(async () => {
    await app?.quit();
    await mapbox?.close();
  });

  it('connects the paired iPhone through the wizard', async () => {
    app = await launch({ env: { TERRAVO_MAPBOX_API_URL: mapbox.url, TERRAVO_MAPBOX_TOKEN: 'pk.e2e' } });
    const connected = await connectThroughWizard(app, IPHONE);
    assert.deepEqual(connected, [IPHONE]);
  });

  it('picks a point, shows its address, moves there after the game warning, and the iPhone gets it', async () => {
    const target = await pickOnMap(app, 120, 120);
    await app.waitFor(() => app.eval(`return document.querySelector('[data-testid="teleport-address"]').dataset.status === 'found'`), 10000, 'the address');
    assert.match(await text(app, 'teleport-address'), /Beijing/);
    assert.ok(mapbox.requests().some((r) => r.path.startsWith('/geocoding/v5/mapbox.places/') && r.path.includes(target.lng.toString().slice(0, 6))));
    await app.screenshot(`${shots}/e2e-teleport-card.png`);

    await click(app, 'teleport-move');
    await waitShown(app, 'cooldown-warn-dialog-game');
    await app.screenshot(`${shots}/e2e-teleport-warning.png`);
    await click(app, 'cooldown-warn-continue');

    assert.deepEqual(await sim(app, '.map.simulatedMarker'), target);
    assert.equal(await present(app, 'teleport-card'), false);
    const sent = await app.waitFor(
      () => app.readSimLog().find((l) => l.call === 'SetLocationAsync' && l.udid === IPHONE && Math.abs(l.lat - target.lat) < 1e-9 && Math.abs(l.lng - target.lng) < 1e-9),
      5000,
      'the target in the sim log',
    );
    assert.equal(sent.error, undefined);
  });

  it('counts the cooldown down in the pill, and a second move asks to continue first', async () => {
    await waitShown(app, 'cooldown-pill');
    const first = await text(app, 'cooldown-pill-text');
    assert.match(first, /^Cooldown \d\d:\d\d$/);
    await sleep(1300);
    const later = await text(app, 'cooldown-pill-text');
    assert.ok(later < first, `${later} after ${first}`);
    await app.screenshot(`${shots}/e2e-cooldown-pill.png`);

    const before = await sim(app, '.map.simulatedMarker');
    await pickOnMap(app, -150, 160);
    await click(app, 'teleport-move');
    await waitShown(app, 'cooldown-warn-dialog-continue');
    assert.match(await text(app, 'cooldown-warn-dialog-continue'), /Skipping cooldown may trigger/);
    await app.screenshot(`${shots}/e2e-teleport-continue.png`);
    await click(app, 'cooldown-warn-cancel');
    assert.deepEqual(await sim(app, '.map.simulatedMarker'), before);
    assert.equal(await present(app, 'cooldown-pill'), true);
  });
});
