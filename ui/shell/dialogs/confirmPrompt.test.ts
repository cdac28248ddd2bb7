import { describe, expect, it } from 'vitest';
import { createConfirmPrompt } from './confirmPrompt';
import { createModalCounter } from './modalCounter';

const settled = async (p: Promise<unknown>) => {
  let done = false;
  void p.then(() => (done = true));
  await new Promise((r) => setTimeout(r, 0));
  return done;
};

describe('ConfirmPrompt', () => {
  it.each([
    [true, true],
    [false, false],
  ])('close(%s) answers %s and resets the prompt', async (result, expected) => {
    const prompt = createConfirmPrompt();
    const answer = prompt.getState().show('Stop?');
    expect(prompt.getState()).toMatchObject({ open: true, message: 'Stop?' });
    prompt.getState().close(result);
    await expect(answer).resolves.toBe(expected);
    expect(prompt.getState()).toMatchObject({ open: false, message: '', pending: null });
  });

  it('a new request replaces the open one, which never answers', async () => {
    const prompt = createConfirmPrompt();
    const first = prompt.getState().show('first');
    const second = prompt.getState().show('second');
    expect(prompt.getState().message).toBe('second');
    prompt.getState().close(true);
    await expect(second).resolves.toBe(true);
    expect(await settled(first)).toBe(false);
  });
});

it('ModalCounter never goes below 0', () => {
  const counter = createModalCounter();
  const { inc, dec } = counter.getState();
  dec();
  inc();
  inc();
  dec();
  expect(counter.getState().count).toBe(1);
  dec();
  dec();
  expect(counter.getState().count).toBe(0);
});
