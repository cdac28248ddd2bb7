// The connection wizard on the real app and the simulated device library: one
// kept scenario per journey. Each journey checks what the page showed and the
// library's record of the calls the device received.
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { afterEach, describe, it } from 'node:test';
import { By } from 'selenium-webdriver';
import { launch } from './harness.mjs';

const shots = 'build/screenshots';

// Every state view of the wizard; the recorder notes each one the first time it is drawn.
const VIEWS = [
  'wizard-conn-types',
  'pairing-waiting',
  'pairing-needUnlock',
  'pairing-trustDialog',
  'pairing-timeout',
  'pairing-denied',
  'pairing-success',
  'devmode-revealing',
  'devmode-select',
  'devmode-waiting',
  'devmode-restarting',
  'devmode-silentFailed',
  'devmode-success',
  'wizard-connecting',
  'connecting-progress',
  'connecting-retry',
  'result-success',
  'result-failed',
];

/** Starts the app on a kept scenario and enters the main screen with a recorder of the wizard's views. */
async function start(scenario, timeScale = 0.1) {
  const app = await launch({
    env: {
      TERRAVO_SIM_SCENARIO: resolve(`devicesim/scenarios/${scenario}.json`),
      TERRAVO_SIM_TIME_SCALE: String(timeScale),
    },
  });
  await click(app, 'welcome-checkbox');
  await click(app, 'welcome-start');
  await waitGone(app, 'welcome-page');
  await waitShown(app, 'device-panel');
  await app.eval(
    `const ids = arguments[0];
     window.__views = [];
     window.__progress = [];
     const note = () => {
       for (const id of ids) {
         const el = document.querySelector('[data-testid="' + id + '"]');
         if (!el) continue;
         const mode = id === 'devmode-waiting' ? ':' + el.closest('[data-mode]').dataset.mode : '';
         if (!window.__views.includes(id + mode)) window.__views.push(id + mode);
       }
     };
     new MutationObserver(note).observe(document.body, { subtree: true, childList: true });
     window.__terravoStores.deviceStore.subscribe((s) => {
       if (s.diskImageProgress != null && window.__progress.at(-1) !== s.diskImageProgress) window.__progress.push(s.diskImageProgress);
     });`,
    VIEWS,
  );
  return app;
}

const el = (app, testId) => app.driver.findElement(By.css(`[data-testid="${testId}"]`));
/** Clicks once the element is there and takes the pointer (views slide in). */
const click = (app, testId, ms = 10000) =>
  app.waitFor(
    async () => {
      await (await el(app, testId)).click();
      return true;
    },
    ms,
    `a click on ${testId}`,
  );
const present = (app, testId) => app.eval(`return !!document.querySelector('[data-testid="${testId}"]')`);
const waitShown = (app, testId, ms = 10000) => app.waitFor(() => present(app, testId), ms, testId);
const waitGone = (app, testId, ms = 10000) => app.waitFor(async () => !(await present(app, testId)), ms, `${testId} gone`);
const text = (app, testId) =>
  app.eval(`return document.querySelector('[data-testid="${testId}"]').innerText.replace(/\\s+/g, ' ').trim()`);
const views = (app) => app.eval('return window.__views');
const store = (app, pick) => app.eval(`return window.__terravoStores.deviceStore.getState()${pick}`);
/** The calls the library recorded, as "Call" or "Call:field=value" for the fields asked for. */
const simCalls = (app, ...fields) =>
  app
    .readSimLog()
    .filter((l) => !l.call.startsWith('SetLocation'))
    .map((l) => [l.call, ...fields.filter((f) => f in l).map((f) => `${f}=${l[f]}`)].join(':'));

async function openWizard(app) {
  // The panels spring into place as the welcome page leaves: press until the panel opens.
  await app.waitFor(async () => {
    if (await present(app, 'device-panel-connect')) return true;
    await (await el(app, 'device-panel')).click();
    return false;
  }, 10000, 'the expanded device panel');
  await click(app, 'device-panel-connect');
  await waitShown(app, 'connection-wizard');
}

/** Waits for the device's row in the list and picks it. */
async function pick(app, udid) {
  await click(app, `device-row-${udid}`, 10000);
}

/** Asserts that `expected` appear in `seen` in this order (others may come between). */
function inOrder(seen, expected) {
  let at = 0;
  for (const v of seen) if (v === expected[at]) at++;
  assert.equal(at, expected.length, `expected ${JSON.stringify(expected)} in order, saw ${JSON.stringify(seen)}`);
}

describe('connecting a device through the wizard', () => {
  let app;
  afterEach(async () => {
    await app?.quit();
    app = undefined;
  });

  it('paired with Developer Mode on: connected in one click, and the panel shows 1', async () => {
    app = await start('paired-devmode');
    await openWizard(app);
    await pick(app, '00008120-0011223344556677');
    await waitShown(app, 'result-success');
    assert.equal(await text(app, 'result-success'), 'Connected Successfully Device ready for location simulation. Test iPhone iOS 17.5 Done (5s)');
    await app.screenshot(`${shots}/e2e-wizard-connected.png`);
    // The dialog closes by itself after its 5 s count.
    await waitGone(app, 'wizard-layer', 15000);
    await click(app, 'device-panel-collapse');
    assert.equal(await text(app, 'device-panel-summary'), '1');
    inOrder(await views(app), ['wizard-connecting', 'result-success']);
    assert.deepEqual(simCalls(app, 'udid', 'connectionType'), ['ConnectDeviceAsync:udid=00008120-0011223344556677:connectionType=USB']);
  });

  it('unpaired: trust accepted, Developer Mode enabled silently with a restart, then connected', async () => {
    const udid = '00008101-000A11B22C33D44E';
    app = await start('unpaired-trust');
    await openWizard(app);
    await waitShown(app, `device-row-${udid}`);
    assert.match(await text(app, `device-row-${udid}`), /^iPhone13,2 iOS 16\.7 Not Paired Developer Mode$/);
    await pick(app, udid);
    await waitShown(app, 'pairing-enable-devmode');
    await click(app, 'pairing-enable-devmode');
    await click(app, 'devmode-silent');
    await waitShown(app, 'result-success', 30000);
    inOrder(await views(app), [
      'pairing-waiting',
      'pairing-trustDialog',
      'pairing-success',
      'devmode-revealing',
      'devmode-select',
      'devmode-waiting:silent',
      'devmode-restarting',
      'devmode-success',
      'wizard-connecting',
      'result-success',
    ]);
    inOrder(simCalls(app, 'postRestart', 'connectionType'), [
      'RequestPairing',
      'RevealDeveloperMode',
      'EnableDeveloperMode:postRestart=true',
      'ConnectDeviceAsync:connectionType=USB',
    ]);
    assert.equal((await store(app, '.connectedDevices.map((d) => d.udid)')).join(), udid);
  });

  it('trust refused: "Pairing Denied"; "Device List" cancels', async () => {
    app = await start('pairing-denied');
    await openWizard(app);
    await pick(app, '00008030-001C2D3E4F506172');
    await waitShown(app, 'pairing-denied');
    assert.equal(await text(app, 'pairing-denied'), "Pairing Denied You tapped 'Don't Trust' on the device Please reconnect the USB cable Device List");
    inOrder(await views(app), ['pairing-waiting', 'pairing-trustDialog', 'pairing-denied']);
    await click(app, 'pairing-device-list');
    await waitShown(app, 'wizard-device-list');
    await app.waitFor(() => simCalls(app).includes('CancelPairing'), 3000, 'CancelPairing');
    assert.deepEqual(simCalls(app, 'udid'), ['RequestPairing:udid=00008030-001C2D3E4F506172', 'CancelPairing']);
  });

  it('the trust prompt times out: "Pairing Timeout"; "Retry Pairing" asks the device again', async () => {
    const udid = '00008030-00AABBCCDDEEFF00';
    app = await start('pairing-timeout');
    await openWizard(app);
    await pick(app, udid);
    await waitShown(app, 'pairing-timeout');
    assert.equal(await text(app, 'pairing-timeout'), 'Pairing Timeout Device response timeout, please retry Back Retry Pairing');
    await click(app, 'pairing-retry');
    await app.waitFor(() => simCalls(app).filter((c) => c === 'RequestPairing').length === 2, 5000, 'a second RequestPairing');
    assert.deepEqual(simCalls(app, 'udid'), [`RequestPairing:udid=${udid}`, `RequestPairing:udid=${udid}`]);
  });

  it('a locked device: unlock first, then trust, then it connects by itself after the countdown', async () => {
    // At full speed, so the unlock picture stays up for its 3 s.
    app = await start('needs-unlock', 1);
    await openWizard(app);
    await pick(app, '00008110-0009F8E7D6C5B4A3');
    await waitShown(app, 'pairing-needUnlock');
    assert.equal(await text(app, 'pairing-needUnlock'), 'Enter Passcode 1 2 3 4 5 6 7 8 9 0 Back');
    await waitShown(app, 'pairing-countdown', 15000);
    await waitShown(app, 'result-success', 15000);
    inOrder(await views(app), ['pairing-waiting', 'pairing-needUnlock', 'pairing-trustDialog', 'pairing-success', 'wizard-connecting', 'result-success']);
    assert.deepEqual(simCalls(app, 'connectionType'), ['RequestPairing', 'ConnectDeviceAsync:connectionType=USB']);
  });

  it('a passcode blocks silent activation; manual activation then works through the restart', async () => {
    // At full speed: the simulated user switches the mode on 6 s after the latest reveal.
    app = await start('devmode-passcode', 1);
    await openWizard(app);
    await pick(app, '00008110-00C0FFEE0BADF00D');
    await click(app, 'devmode-silent');
    await waitShown(app, 'devmode-silentFailed');
    assert.match(await text(app, 'devmode-silentFailed'), /^Device is passcode protected Silent activation unavailable due to passcode\. Please choose an alternative:/);
    await click(app, 'devmode-manual');
    await waitShown(app, 'result-success', 30000);
    inOrder(await views(app), [
      'devmode-select',
      'devmode-waiting:silent',
      'devmode-silentFailed',
      'devmode-waiting:manual',
      'devmode-restarting',
      'devmode-success',
      'result-success',
    ]);
    inOrder(simCalls(app, 'postRestart'), [
      'RevealDeveloperMode',
      'RevealDeveloperMode',
      'EnableDeveloperMode:postRestart=true',
      'RevealDeveloperMode',
      'ConnectDeviceAsync',
    ]);
  });

  it('the developer disk image is downloaded with visible, rising progress', async () => {
    app = await start('diskimage-download', 0.5);
    await openWizard(app);
    await pick(app, '00008140-0123456789ABCDEF');
    await waitShown(app, 'connecting-progress');
    assert.match(await text(app, 'wizard-connecting'), /^Connecting to Device Downloading developer image\.\.\. \d+%$/);
    await waitShown(app, 'result-success', 15000);
    const progress = await app.eval('return window.__progress');
    assert.ok(progress.length >= 4, `progress ${JSON.stringify(progress)}`);
    assert.deepEqual([...progress].sort((a, b) => a - b), progress);
    assert.equal(progress.at(-1), 1);
    assert.deepEqual(simCalls(app), ['ConnectDeviceAsync']);
  });

  it('a failed connection shows the library\'s own text; "Retry" tries again', async () => {
    app = await start('connect-failure');
    await openWizard(app);
    await pick(app, '00008101-00FA11ED00C0FFEE');
    await waitShown(app, 'result-failed');
    assert.equal(await text(app, 'result-message'), 'Failed to mount the developer disk image: the device is locked');
    await app.screenshot(`${shots}/e2e-wizard-failed.png`);
    await click(app, 'result-retry');
    await app.waitFor(() => simCalls(app).length === 2, 5000, 'a second connect');
    await waitShown(app, 'result-failed');
    assert.deepEqual(simCalls(app, 'udid'), Array(2).fill('ConnectDeviceAsync:udid=00008101-00FA11ED00C0FFEE'));
  });

  it('a connection that stays silent offers a retry, then times out after 12 s', async () => {
    app = await start('connect-silence');
    await openWizard(app);
    await pick(app, '00008101-005113E4CE000000');
    await waitShown(app, 'connecting-retry', 12000);
    await waitShown(app, 'result-failed', 8000);
    assert.equal(await text(app, 'result-message'), 'Connection timeout, check device and retry');
    inOrder(await views(app), ['wizard-connecting', 'connecting-retry', 'result-failed']);
    assert.deepEqual(simCalls(app, 'connectionType'), ['ConnectDeviceAsync:connectionType=USB']);
  });

  it('a device on USB and Wi-Fi is listed once and asks for the connection type', async () => {
    const udid = '00008110-0057A7E0F0000002';
    app = await start('usb-wifi');
    await openWizard(app);
    await waitShown(app, `device-row-${udid}`);
    assert.equal(await text(app, 'wizard-device-count'), '1 devices');
    await pick(app, udid);
    await waitShown(app, 'wizard-conn-types');
    await app.screenshot(`${shots}/e2e-wizard-conn-types.png`);
    await click(app, 'conn-type-WiFi');
    await waitShown(app, 'result-success');
    assert.deepEqual(simCalls(app, 'connectionType'), ['ConnectDeviceAsync:connectionType=WiFi']);
  });

  it('an Android device skips pairing and Developer Mode and connects at once', async () => {
    const udid = 'R5CT30ABCDE';
    app = await start('android-adb');
    await openWizard(app);
    await waitShown(app, `device-row-${udid}`);
    assert.equal(await text(app, `device-row-${udid}`), 'A Pixel 8 Android 14');
    await pick(app, udid);
    await waitShown(app, 'result-success');
    inOrder(await views(app), ['wizard-connecting', 'result-success']);
    assert.ok(!(await views(app)).some((v) => v.startsWith('pairing-') || v.startsWith('devmode-')));
    assert.deepEqual(simCalls(app, 'connectionType'), ['ConnectDeviceAsync:connectionType=ADB']);
  });

  it('unplugging a connected device removes its row from the panel', async () => {
    const udid = '00008120-00DE7AC4ED000001';
    // At full speed: it is unplugged 8 s after connecting.
    app = await start('detach', 1);
    await openWizard(app);
    await pick(app, udid);
    await waitShown(app, 'result-success');
    // The panel under the wizard shows the row from the moment of the connection.
    assert.match(await text(app, `panel-device-${udid}`), /^Unplugged iPhone iOS 17\.5 Connected/);
    await waitGone(app, `panel-device-${udid}`, 15000);
    assert.match(await text(app, 'device-panel-body'), /No devices/);
    assert.deepEqual(simCalls(app), ['ConnectDeviceAsync']);
  });
});
