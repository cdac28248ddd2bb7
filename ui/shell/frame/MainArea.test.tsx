import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import { createSimulationStore } from '../../simulation/simulationStore';
import { SIMULATION_MODES, type SimulationMode } from '../../simulation/types';
import { MainArea } from './MainArea';
import { frameSlots, type FrameSlots } from './slots';

afterEach(cleanup);

const stub = (name: string) => () => <div data-testid={`stub-${name}`} />;
const names = [
  'map', 'placeSearch', 'devicePanel', 'cooldownPill', 'multiTeleportPanel', 'routePanel',
  'multiRoutePanel', 'joystickPad', 'speedSlider', 'connectionWizard',
] as const;
const slots: FrameSlots = { ...frameSlots, ...Object.fromEntries(names.map((n) => [n, stub(n)])) };

const ALWAYS = ['map', 'placeSearch', 'devicePanel', 'cooldownPill', 'connectionWizard'];
const BY_MODE: Record<SimulationMode, string[]> = {
  teleport: ['joystickPad', 'speedSlider'],
  multiTeleport: ['multiTeleportPanel'],
  route: ['routePanel'],
  multiRoute: ['multiRoutePanel'],
  joystick: ['joystickPad', 'speedSlider'],
};

it('shows every mode its own panels and the shared ones, and swaps them on a mode change', () => {
  const sim = createSimulationStore();
  render(<MainArea sim={sim} slots={slots} />);
  for (const mode of SIMULATION_MODES) {
    act(() => sim.getState().setMode(mode));
    const shown = names.filter((n) => screen.queryByTestId(`stub-${n}`)).sort();
    expect(shown, mode).toEqual([...ALWAYS, ...BY_MODE[mode]].sort());
  }
  expect(screen.getByTestId('mode-switcher')).toBeTruthy();
  expect(screen.getByTestId('zoom-control')).toBeTruthy();
});
