// What the journeys do on the app's page: find by test id, click once a view
// takes the pointer, read the stores, and the way to a connected device.
import { By } from 'selenium-webdriver';

export const el = (app, testId) => app.driver.findElement(By.css(`[data-testid="${testId}"]`));
/** Clicks once the element takes the pointer (panels spring into place after the welcome page). */
export const click = (app, testId, ms = 5000) =>
  app.waitFor(async () => {
    await (await el(app, testId)).click();
    return true;
  }, ms, `a click on ${testId}`);
export const present = (app, testId) => app.eval(`return !!document.querySelector('[data-testid="${testId}"]')`);
export const waitShown = (app, testId, ms = 10000) => app.waitFor(() => present(app, testId), ms, testId);
export const text = (app, testId) => app.eval(`return document.querySelector('[data-testid="${testId}"]').textContent`);
export const sim = (app, pick) => app.eval(`return window.__terravoStores.simulationStore.getState()${pick}`);

/** Past the welcome page to a drawn map, then `udid` connected over USB through the wizard. */
export async function connectThroughWizard(app, udid, { mapMs = 30000 } = {}) {
  await waitShown(app, 'welcome-checkbox');
  await click(app, 'welcome-checkbox');
  await click(app, 'welcome-start');
  // The map is ready once it draws the simulated position.
  await app.waitFor(() => app.eval(`return !!document.querySelector('.simulated-marker')`), mapMs, 'the map');

  await click(app, 'device-panel');
  await click(app, 'device-panel-connect');
  await waitShown(app, `device-row-${udid}`);
  await click(app, `device-row-${udid}`);
  await waitShown(app, 'conn-type-USB');
  await click(app, 'conn-type-USB');
  await waitShown(app, 'result-done', 15000);
  await click(app, 'result-done');
  return app.eval('return window.__terravoStores.deviceStore.getState().connectedDevices.map((d) => d.udid)');
}
