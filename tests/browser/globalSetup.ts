import type { TestProject } from 'vitest/node';
import { startUiServer } from './uiServer';

declare module 'vitest' {
  export interface ProvidedContext {
    uiUrl: string;
  }
}

/** One Vite server for every browser test file; each file launches its own Chromium. */
export default async function setup(project: TestProject) {
  const server = await startUiServer();
  project.provide('uiUrl', server.url);
  return () => server.close();
}
