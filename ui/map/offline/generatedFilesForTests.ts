// Test support: the real generated files, read from the build cache (built
// there first on a fresh checkout, which takes a while once).
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { ensureOfflineMap } from './generator/build.mjs';
import type { FetchJson } from './offlinePlaces';

let folder: Promise<string> | null = null;

/** Reads one generated file as the app's fetch would get it. */
export const readGenerated: FetchJson = async (file) => {
  folder ??= ensureOfflineMap();
  return JSON.parse(await readFile(join(await folder, file), 'utf8'));
};

/** Reads one generated binary file. */
export async function readGeneratedBytes(file: string): Promise<ArrayBuffer> {
  folder ??= ensureOfflineMap();
  const bytes = await readFile(join(await folder, file));
  return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length) as ArrayBuffer;
}

/** Generous: a fresh checkout generates the files first. */
export const GENERATE_TIMEOUT = 240_000;
