import type { ComponentType } from 'react';
import type { LatLng } from '../simulation/types';

/**
 * The teleport card is filled in by the teleport feature; the map view renders
 * it inside the target marker while in teleport mode with a target.
 */
export const teleportCardSlot: { Card: ComponentType<{ target: LatLng }> | null } = { Card: null };
