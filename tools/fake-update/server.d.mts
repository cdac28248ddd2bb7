import type { CannedAnswer, FakeBase } from '../lib/fake-server.mjs';

export type UpdateAnswerName =
  | 'latest' | 'available' | 'required' | 'envelope-error' | 'non-json' | 'down' | 'unavailable';

export const CHECK_PATH: '/system/app-version/check';
export const ANSWER_NAMES: UpdateAnswerName[];

/** The named answers, with download addresses under `baseUrl`. */
export function namedAnswers(baseUrl: string): Record<UpdateAnswerName, CannedAnswer>;

export interface FakeUpdate extends FakeBase {
  /** Throws TypeError for an unknown name or a malformed custom answer. */
  setAnswer(answer: UpdateAnswerName | CannedAnswer): void;
  /** The answer the next check gets. */
  answer(): CannedAnswer;
  /** Back to the answer given at start ("latest" unless chosen), empty request log. */
  reset(): void;
}

export function startFakeUpdate(options?: {
  port?: number;
  host?: string;
  answer?: UpdateAnswerName;
  log?: boolean;
}): Promise<FakeUpdate>;
