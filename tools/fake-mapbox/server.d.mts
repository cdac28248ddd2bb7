import type { CannedAnswer, FakeBase } from '../lib/fake-server.mjs';

export type ServiceAnswer = CannedAnswer | 'default';

export interface MapboxAnswers {
  geocodeForward: ServiceAnswer;
  /** Every reverse request, the postcode one included unless geocodePostcode is set. */
  geocodeReverse: ServiceAnswer;
  /** Reverse requests with types=postcode only. */
  geocodePostcode: ServiceAnswer;
  directions: ServiceAnswer;
  /** Access tokens answered with 401 on every service. */
  rejectTokens: string[];
}

export interface FakeMapbox extends FakeBase {
  /** Merges the given keys; throws TypeError on an unknown key or a malformed answer. */
  setAnswers(changes: Partial<MapboxAnswers>): void;
  answers(): MapboxAnswers;
  /** Back to the answers at start (all 'default', the rejectTokens option), empty request log. */
  reset(): void;
}

export function startFakeMapbox(options?: {
  port?: number;
  host?: string;
  rejectTokens?: string[];
  log?: boolean;
}): Promise<FakeMapbox>;
