import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// Browser tests: Chromium driven by playwright-core against the UI served by Vite.
// One worker: the machine has two cores and Chromium needs one of them.
export default defineConfig({
  root: fileURLToPath(new URL('../..', import.meta.url)),
  test: {
    environment: 'node',
    include: ['tests/browser/**/*.browser.test.ts'],
    globalSetup: ['tests/browser/globalSetup.ts'],
    pool: 'forks',
    maxWorkers: 1,
    fileParallelism: false,
    testTimeout: 60_000,
    // Software WebGL on a busy 2-core machine can stall a page for seconds; a second run tells a stall from a fault.
    retry: 1,
    // The machine is shared; give polled expectations room.
    expect: { poll: { timeout: 5_000 } },
    hookTimeout: 60_000,
  },
});
