import { describe, expect, it } from 'vitest';
import {
  bearingDegrees,
  cardInViewPan,
  centerEaseDuration,
  centerNeedsEase,
  clickEffect,
  decayOffset,
  easeInOutQuad,
  labelLanguage,
  labelTextField,
  searchFlyOffset,
  zoomNeedsEase,
} from './mapRules';

const P = { lat: 1, lng: 2 };
const idle = { isRouteSimulating: false, isMultiTeleportNavigating: false };

describe('click rule per mode', () => {
  it.each([
    ['teleport', idle, { kind: 'teleportTarget', point: P, keepCardInView: true }],
    ['teleport', { isRouteSimulating: true, isMultiTeleportNavigating: true }, { kind: 'teleportTarget', point: P, keepCardInView: true }],
    ['route', idle, { kind: 'teleportTarget', point: P, keepCardInView: false }],
    ['route', { ...idle, isRouteSimulating: true }, null],
    ['multiTeleport', idle, { kind: 'addRoutePoint', point: P }],
    ['multiTeleport', { ...idle, isMultiTeleportNavigating: true }, null],
    ['multiTeleport', { ...idle, isRouteSimulating: true }, { kind: 'addRoutePoint', point: P }],
    ['multiRoute', idle, { kind: 'addRoutePoint', point: P }],
    ['multiRoute', { ...idle, isRouteSimulating: true }, null],
    ['joystick', idle, null],
  ] as const)('%s %j', (mode, flags, effect) => {
    expect(clickEffect({ mode, ...flags }, P)).toEqual(effect);
  });

  it('a search pick applies the mode sampled when it was made', () => {
    expect(clickEffect({ mode: 'joystick', ...idle }, P, 'multiRoute')).toEqual({ kind: 'addRoutePoint', point: P });
    expect(searchFlyOffset('teleport')).toEqual([0, 140]);
    expect(searchFlyOffset('route')).toEqual([0, 140]);
    expect(searchFlyOffset('multiTeleport')).toEqual([0, 0]);
  });
});

describe('camera decisions', () => {
  it('eases only past the thresholds', () => {
    expect(zoomNeedsEase(13, 13.01)).toBe(false);
    expect(zoomNeedsEase(13, 13.02)).toBe(true);
    expect(centerNeedsEase({ lat: 1, lng: 1 }, { lat: 1.0001, lng: 1 })).toBe(false);
    expect(centerNeedsEase({ lat: 1, lng: 1 }, { lat: 1, lng: 1.00011 })).toBe(true);
  });

  it.each([
    [0.001, 0, 200],
    [0.01, 0.01, 400],
    [0.5, 0, 800],
  ])('a hop of %f°/%f° eases in %i ms', (dLat, dLng, ms) => {
    expect(centerEaseDuration({ lat: 0, lng: 0 }, { lat: dLat, lng: -dLng })).toBeCloseTo(ms, 6);
  });
});

describe('keeping the teleport card in view (1000 × 700 map, card 280 px)', () => {
  it.each([
    ['fits', 500, 400, { dx: 0, dy: 0 }],
    // 20 px from the top: the card's top would be at -290; pan so it sits at 80.
    ['near the top', 500, 20, { dx: 0, dy: -370 }],
    ['near the bottom', 500, 650, { dx: 0, dy: 20 }],
    ['near the start edge', 100, 400, { dx: -96, dy: 0 }],
    ['near the end edge', 900, 400, { dx: 96, dy: 0 }],
  ])('%s', (_, x, y, pan) => {
    expect(cardInViewPan(x, y, 1000, 700, 280)).toEqual(pan);
  });

  it('the bottom rule wins over the top rule when both apply', () => {
    expect(cardInViewPan(500, 300, 1000, 300, 280).dy).toBe(300 + 30 - 260);
  });
});

describe('labels', () => {
  it.each([
    ['zh-CN', 'zh-Hans'],
    ['zh-TW', 'zh-Hant'],
    ['ja', 'ja'],
    ['ar', 'ar'],
    ['vi', 'vi'],
    ['th', 'en'],
    ['it', 'en'],
  ])('UI language %s labels with name_%s', (ui, code) => {
    expect(labelLanguage(ui)).toBe(code);
  });

  it('falls back to English, then to the local name', () => {
    expect(labelTextField('ko')).toEqual(['coalesce', ['get', 'name_ko'], ['get', 'name_en'], ['get', 'name']]);
  });
});

describe('glide and follow maths', () => {
  it('bearing in degrees, 0..360', () => {
    expect(bearingDegrees({ lat: 0, lng: 0 }, { lat: 1, lng: 0 })).toBeCloseTo(0, 6);
    expect(bearingDegrees({ lat: 0, lng: 0 }, { lat: 0, lng: 1 })).toBeCloseTo(90, 6);
    expect(bearingDegrees({ lat: 0, lng: 0 }, { lat: 0, lng: -1 })).toBeCloseTo(270, 6);
  });

  it('ease-in-out is symmetric and joins at the middle', () => {
    expect([0, 0.25, 0.5, 0.75, 1].map(easeInOutQuad)).toEqual([0, 0.125, 0.5, 0.875, 1]);
  });

  it('the follow offset decays and switches off once negligible', () => {
    const d = decayOffset({ lat: 0.001, lng: -0.002, active: true }, 0.9);
    expect([d.lat, d.lng, d.active]).toEqual([expect.closeTo(0.0009, 12), expect.closeTo(-0.0018, 12), true]);
    expect(decayOffset({ lat: 0.000001, lng: 0.0001, active: true }, 0.9)).toMatchObject({ lat: 0, active: true });
    expect(decayOffset({ lat: 0.000001, lng: -0.000001, active: true }, 0.9)).toEqual({ lat: 0, lng: 0, active: false });
  });
});
