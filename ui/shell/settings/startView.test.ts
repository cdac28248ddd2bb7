import { afterEach, describe, expect, it, vi } from 'vitest';
import { defaultSettings } from './settingsStore';
import { keepLastPosition, LAST_POSITION_KEY, readLastPosition, startView } from './startView';

const FALLBACK = { lat: 1, lng: 2 };
const storageWith = (text: string | null) => ({ getItem: () => text });

describe('startView', () => {
  const paris = { lat: 48.8566, lng: 2.3522 };
  const last = { lat: 35.6, lng: 139.7 };
  it.each([
    ['default location and zoom', { defaultCenter: paris, defaultZoom: 9 }, last, { center: paris, zoom: 9 }],
    ['last position when asked for', { defaultCenter: paris, restoreLastPosition: true }, last, { center: last, zoom: 13 }],
    ['default location when no last position is known', { defaultCenter: paris, restoreLastPosition: true }, null, { center: paris, zoom: 13 }],
    ['a stored zoom of 0 is raised to the slider minimum', { defaultZoom: 0 }, null, { center: defaultSettings().defaultCenter, zoom: 3 }],
    ['a broken default location falls back', { defaultCenter: { lat: 'x' } as never, defaultZoom: 99 }, null, { center: FALLBACK, zoom: 20 }],
  ])('%s', (_name, patch, lastPos, expected) => {
    expect(startView({ ...defaultSettings(), ...patch }, lastPos, FALLBACK)).toEqual(expected);
  });

  it.each([['{"lat":10,"lng":20}', { lat: 10, lng: 20 }], ['{"lat":"10","lng":20}', null], ['nope', null], [null, null], ['{"lat":95,"lng":0}', null]])(
    'reads the last position %s as %j',
    (text, expected) => expect(readLastPosition(storageWith(text))).toEqual(expected),
  );
});

describe('keepLastPosition', () => {
  afterEach(() => vi.useRealTimers());

  it('writes at most once per interval, always the latest position, and flushes when stopped', () => {
    vi.useFakeTimers();
    let listener: (p: { lat: number; lng: number } | null) => void = () => {};
    const setItem = vi.fn();
    const stop = keepLastPosition((l) => ((listener = l), () => {}), { setItem }, 1000);
    listener({ lat: 1, lng: 1 });
    listener({ lat: 2, lng: 2 });
    expect(setItem).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1000);
    expect(setItem).toHaveBeenCalledTimes(1);
    expect(setItem).toHaveBeenLastCalledWith(LAST_POSITION_KEY, '{"lat":2,"lng":2}');
    listener(null);
    listener({ lat: 3, lng: 3 });
    stop();
    expect(setItem).toHaveBeenLastCalledWith(LAST_POSITION_KEY, '{"lat":3,"lng":3}');
    expect(setItem).toHaveBeenCalledTimes(2);
  });
});
