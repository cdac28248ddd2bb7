/** Raised for an envelope whose `code` is not 0; the message is the envelope's `msg`. */
export class ApiError extends Error {
  readonly code: number;
  constructor(code: number, message: string) {
    super(message);
    this.name = 'ApiError';
    this.code = code;
  }
}

export interface ApiEnvelope<T> {
  code: number;
  msg: string;
  data: T;
}

export type HttpMethod = 'GET' | 'POST' | 'PUT';

export interface ApiRequest {
  method?: HttpMethod;
  body?: unknown;
  query?: Record<string, string | number | boolean>;
}

export interface ApiClientOptions {
  /** Trailing "/" characters are dropped. */
  baseUrl: string;
  tenantId?: string;
  fetch?: typeof fetch;
  log?: Pick<Console, 'groupCollapsed' | 'groupEnd' | 'log'>;
}

export interface ApiClient {
  /** Resolves with the envelope's `data`. Network failures and non-JSON bodies reject as they come; there is no time limit. */
  request<T>(path: string, req?: ApiRequest): Promise<T>;
  get<T>(path: string, query?: ApiRequest['query']): Promise<T>;
  post<T>(path: string, body?: unknown): Promise<T>;
  put<T>(path: string, body?: unknown): Promise<T>;
}

export function createApiClient({ baseUrl, tenantId = '1', fetch: fetchFn, log = console }: ApiClientOptions): ApiClient {
  const base = baseUrl.replace(/\/+$/, '');
  const doFetch = fetchFn ?? ((input: RequestInfo | URL, init?: RequestInit) => globalThis.fetch(input, init));

  const request = async <T>(path: string, { method = 'GET', body, query }: ApiRequest = {}): Promise<T> => {
    let url = base + path;
    if (query && Object.keys(query).length > 0) {
      url += '?' + new URLSearchParams(Object.entries(query).map(([k, v]) => [k, String(v)])).toString();
    }
    const headers = { 'Content-Type': 'application/json', 'tenant-id': tenantId };

    log.groupCollapsed(`[HTTP] ➤ ${method} ${url}`);
    log.log('Headers :', headers);
    if (body !== undefined) log.log('Body    :', body);
    log.groupEnd();

    const response = await doFetch(url, {
      method,
      headers,
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const parsed = JSON.parse(await response.text()) as ApiEnvelope<T>;

    log.groupCollapsed(`[HTTP] ◀ ${method} ${url} [${response.status}]`);
    log.log('Response:', parsed);
    log.groupEnd();

    if (parsed?.code !== 0) throw new ApiError(Number(parsed?.code), String(parsed?.msg ?? ''));
    return parsed.data;
  };

  return {
    request,
    get: (path, query) => request(path, { method: 'GET', query }),
    post: (path, body) => request(path, { method: 'POST', body }),
    put: (path, body) => request(path, { method: 'PUT', body }),
  };
}
