import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { LoadingOverlay } from './MapView';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

// jsdom runs no transitions, like a map taken over ready: the overlay must go all the same.
it.each([
  ['ready from the start', [true]],
  ['ready after loading', [false, true]],
])('the overlay leaves once the map is %s', (_case, states) => {
  vi.useFakeTimers();
  const { rerender } = render(<LoadingOverlay ready={states[0]} />);
  for (const ready of states.slice(1)) rerender(<LoadingOverlay ready={ready} />);
  expect(screen.queryByTestId('map-loading')).not.toBeNull();
  act(() => void vi.advanceTimersByTime(700));
  expect(screen.queryByTestId('map-loading')).toBeNull();
});

it('stays while the map loads', () => {
  vi.useFakeTimers();
  render(<LoadingOverlay ready={false} />);
  act(() => void vi.advanceTimersByTime(60_000));
  expect(screen.queryByTestId('map-loading')).not.toBeNull();
});
