// Types for TypeScript tests that import the fakes.

/** A canned answer: status and body (object → JSON, string → text), or a dropped connection. */
export type CannedAnswer =
  | { status: number; body?: unknown; headers?: Record<string, string> }
  | { drop: true };

/** One request as the fake received it. */
export interface LoggedRequest {
  method: string;
  /** Path as sent, still percent-encoded. */
  path: string;
  /** Decoded query parameters. */
  query: Record<string, string>;
  headers: Record<string, string | string[] | undefined>;
  /** Body text ("" when none). */
  body: string;
  /** Parsed body, or null when the body is empty or not JSON. */
  json: unknown;
}

export interface FakeBase {
  url: string;
  port: number;
  requests(): LoggedRequest[];
  clearRequests(): void;
  close(): Promise<void>;
}
