import { describe, expect, it } from 'vitest';
import { createSimulationStore } from '../../simulation/simulationStore';
import type { SimulationMode } from '../../simulation/types';
import { createConfirmPrompt } from '../dialogs/confirmPrompt';
import { centreOnPosition, requestModeChange, zoomIn, zoomOut } from './modeSwitch';

const setup = (running: { isRouteSimulating?: boolean; isMultiTeleportNavigating?: boolean } = {}) => {
  const sim = createSimulationStore();
  sim.getState().update({ ...running, teleportTarget: { lat: 1, lng: 2 } });
  const confirm = createConfirmPrompt();
  return { sim, confirm };
};

describe('requestModeChange', () => {
  it('does nothing for the active mode, without asking', async () => {
    const { sim, confirm } = setup({ isRouteSimulating: true });
    expect(await requestModeChange(sim, confirm, 'teleport', 'Stop?')).toBe(false);
    expect(confirm.getState().open).toBe(false);
    expect(sim.getState().teleportTarget).toEqual({ lat: 1, lng: 2 });
  });

  it('switches at once when nothing runs', async () => {
    const { sim, confirm } = setup();
    expect(await requestModeChange(sim, confirm, 'joystick', 'Stop?')).toBe(true);
    expect(confirm.getState().open).toBe(false);
    expect(sim.getState()).toMatchObject({ mode: 'joystick', teleportTarget: null });
  });

  it.each<[string, object, boolean, SimulationMode]>([
    ['route run, Cancel', { isRouteSimulating: true }, false, 'teleport'],
    ['route run, Confirm', { isRouteSimulating: true }, true, 'route'],
    ['multi-teleport navigation, Cancel', { isMultiTeleportNavigating: true }, false, 'teleport'],
    ['multi-teleport navigation, Confirm', { isMultiTeleportNavigating: true }, true, 'route'],
  ])('%s', async (_, running, answer, modeAfter) => {
    const { sim, confirm } = setup(running);
    const pending = requestModeChange(sim, confirm, 'route', 'Stop the current simulation?');
    expect(confirm.getState()).toMatchObject({ open: true, message: 'Stop the current simulation?' });
    confirm.getState().close(answer);
    expect(await pending).toBe(answer);
    expect(sim.getState().mode).toBe(modeAfter);
    // Declining leaves the running state alone.
    if (!answer) expect(sim.getState()).toMatchObject(running);
  });
});

describe('zoom control', () => {
  it.each([
    [13, 14, 12],
    [20, 20, 19],
    [1, 2, 1],
  ])('zoom %d → in %d, out %d', (zoom, up, down) => {
    const sim = createSimulationStore();
    sim.getState().setZoom(zoom);
    zoomIn(sim);
    expect(sim.getState().map.zoom).toBe(up);
    sim.getState().setZoom(zoom);
    zoomOut(sim);
    expect(sim.getState().map.zoom).toBe(down);
  });

  it('centres on the simulated position only when there is one', () => {
    const sim = createSimulationStore();
    sim.getState().setSimulatedMarker({ lat: 48.1, lng: 11.5 });
    centreOnPosition(sim);
    expect(sim.getState().map.center).toEqual({ lat: 48.1, lng: 11.5 });
    sim.getState().setSimulatedMarker(null);
    sim.getState().setCenter({ lat: 1, lng: 1 });
    centreOnPosition(sim);
    expect(sim.getState().map.center).toEqual({ lat: 1, lng: 1 });
  });
});
