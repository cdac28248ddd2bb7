import type { JoystickSettings } from '../../shell/settings/settingsStore';
import { DEFAULT_PAD_SIZE, DEFAULT_ROTATION_SENSITIVITY } from './padGeometry';

const within = (v: unknown, min: number, max: number, fallback: number) =>
  typeof v === 'number' && Number.isFinite(v) ? Math.min(max, Math.max(min, v)) : fallback;

/** The settings' joystick group as the pad uses it; the stored record is not checked on load, so out-of-range values are held to the offered ranges. */
export function padPreferences(j: Partial<JoystickSettings> | undefined) {
  return {
    size: within(j?.size, 80, 180, DEFAULT_PAD_SIZE),
    rotationSensitivity: within(j?.rotationSensitivity, 0.5, 5, DEFAULT_ROTATION_SENSITIVITY),
  };
}
