import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Suggestion } from './geocoding';
import { createPlaceSearch } from './placeSearch';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const PARIS: Suggestion = { place_name: 'Paris, France', center: [2.3522, 48.8566] };

function setup(answer: (text: string) => Suggestion[] | null = () => [PARIS]) {
  const searchPlaces = vi.fn(async (text: string) => answer(text));
  const selected: unknown[] = [];
  const search = createPlaceSearch({ geocoder: { searchPlaces }, onSelect: (p) => selected.push(p) });
  return { search, searchPlaces, selected, state: () => search.store.getState() };
}

describe('place search', () => {
  it('one character sends nothing; a second sends one request 350 ms after the last key', async () => {
    const t = setup();
    t.search.type('P');
    await vi.advanceTimersByTimeAsync(1000);
    expect(t.searchPlaces).not.toHaveBeenCalled();
    expect(t.state().open).toBe(false);
    t.search.type('Pa');
    await vi.advanceTimersByTimeAsync(200);
    t.search.type('Par');
    await vi.advanceTimersByTimeAsync(349);
    expect(t.searchPlaces).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(t.searchPlaces.mock.calls).toEqual([['Par']]);
    expect(t.state()).toMatchObject({ suggestions: [PARIS], open: true });
  });

  it('Enter searches at once, and the debounced search still follows', async () => {
    const t = setup();
    t.search.type('Pa');
    t.search.enter();
    await vi.advanceTimersByTimeAsync(0);
    expect(t.searchPlaces).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(350);
    expect(t.searchPlaces).toHaveBeenCalledTimes(2);
  });

  it('a failure keeps the list as it was; shortening below two characters closes it', async () => {
    let fail = false;
    const t = setup(() => (fail ? null : [PARIS]));
    t.search.type('Pa');
    await vi.advanceTimersByTimeAsync(350);
    fail = true;
    t.search.type('Pax');
    await vi.advanceTimersByTimeAsync(350);
    expect(t.state()).toMatchObject({ suggestions: [PARIS], open: true });
    t.search.type('P');
    await vi.advanceTimersByTimeAsync(350);
    expect(t.state()).toMatchObject({ suggestions: [], open: false });
  });

  it('a pick keeps the city, closes the list and announces the place; outside press and clear', async () => {
    const t = setup();
    t.search.type('Paris');
    await vi.advanceTimersByTimeAsync(350);
    t.search.pick(PARIS);
    expect(t.state()).toMatchObject({ text: 'Paris', open: false });
    expect(t.selected).toEqual([{ lat: 48.8566, lng: 2.3522 }]);

    t.search.type('Pari');
    await vi.advanceTimersByTimeAsync(350);
    t.search.close();
    expect(t.state()).toMatchObject({ open: false, suggestions: [PARIS] });
    t.search.type('Paris');
    t.search.clear();
    await vi.advanceTimersByTimeAsync(1000);
    expect(t.state()).toEqual({ text: '', suggestions: [], open: false });
  });
});
