import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { createSettingsStore } from '../../shell/settings/settingsStore';
import { createSimulationStore } from '../simulationStore';
import { TeleportPanel } from './TeleportPanel';

afterEach(cleanup);

function setup() {
  const settings = createSettingsStore({ storage: null, applyTheme: () => {}, changeLanguage: () => {} });
  const sim = createSimulationStore({ cooldownEnabled: () => settings.getState().cooldown.enabled });
  // 1400 km due south of the start: 20:45:00 of cooldown.
  const target = { lat: 39.9042 - 1_400_000 / 111194.92664455873, lng: 116.4074 };
  sim.getState().setTeleportTarget(target);
  const geocoder = { reverseGeocode: vi.fn(() => Promise.resolve({ address: 'Somewhere' })) };
  const outside = vi.fn();
  render(
    <div onClick={outside} onMouseDown={outside} onDoubleClick={outside} onPointerDown={outside}>
      <TeleportPanel target={target} sim={sim} settings={settings} geocoder={geocoder} toggleBookmark={(held) => (held ? null : 'id')} />
    </div>,
  );
  return { sim, settings, outside, geocoder };
}

it('shows the rows of the jump; the cooldown row only while cooldowns are on', async () => {
  const { settings } = setup();
  await vi.waitFor(() => expect(screen.getByTestId('teleport-address').dataset.status).toBe('found'));
  expect(screen.getByTestId('teleport-address').textContent).toContain('Somewhere');
  expect(screen.getByTestId('teleport-distance').textContent).toBe('1400.00 km');
  expect(screen.getByTestId('teleport-cooldown').textContent).toBe('20:45:00');
  act(() => settings.getState().updateCooldown({ enabled: false }));
  expect(screen.queryByTestId('teleport-cooldown')).toBeNull();
});

it('no press inside the card reaches what hosts it', () => {
  const { outside } = setup();
  for (const id of ['teleport-card', 'teleport-copy', 'teleport-bookmark', 'teleport-wavy']) {
    const el = screen.getByTestId(id);
    fireEvent.pointerDown(el);
    fireEvent.mouseDown(el);
    fireEvent.click(el);
    fireEvent.doubleClick(el);
  }
  expect(outside).not.toHaveBeenCalled();
  // The presses themselves still worked.
  expect(screen.getByTestId('teleport-bookmark').getAttribute('aria-label')).toBe('Bookmarked');
  expect(screen.getByTestId('teleport-wavy').getAttribute('aria-checked')).toBe('true');
});

it('the close button clears the target', () => {
  const { sim } = setup();
  fireEvent.click(screen.getByTestId('teleport-close'));
  expect(sim.getState().teleportTarget).toBeNull();
});
