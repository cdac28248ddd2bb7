import { describe, expect, it, vi } from 'vitest';
import { ApiError, createApiClient } from './apiClient';

const silent = () => ({ groupCollapsed: vi.fn(), groupEnd: vi.fn(), log: vi.fn() });

function fakeFetch(status: number, body: string) {
  return vi.fn(async (_url: RequestInfo | URL, _init?: RequestInit) => new Response(body, { status }));
}

describe('ApiClient', () => {
  it('posts JSON with the headers and tenant id to base + path and returns data', async () => {
    const fetch = fakeFetch(200, JSON.stringify({ code: 0, msg: 'ok', data: { a: 1 } }));
    const client = createApiClient({ baseUrl: 'http://api.test/v1//', fetch, log: silent() });
    await expect(client.post('/things', { x: 1 })).resolves.toEqual({ a: 1 });
    const [url, init] = fetch.mock.calls[0];
    expect(url).toBe('http://api.test/v1/things');
    expect(init).toMatchObject({
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'tenant-id': '1' },
      body: '{"x":1}',
    });
  });

  it('appends query parameters in URL encoding and sends no body for GET', async () => {
    const fetch = fakeFetch(200, JSON.stringify({ code: 0, msg: '', data: null }));
    const client = createApiClient({ baseUrl: 'http://api.test', fetch, log: silent() });
    await client.get('/q', { name: 'a b&c', n: 2 });
    expect(fetch.mock.calls[0][0]).toBe('http://api.test/q?name=a+b%26c&n=2');
    expect(fetch.mock.calls[0][1]?.body).toBeUndefined();
  });

  it('raises ApiError with code and msg for a non-zero envelope, whatever the HTTP status', async () => {
    const fetch = fakeFetch(200, JSON.stringify({ code: 1004001, msg: 'App version not found', data: null }));
    const client = createApiClient({ baseUrl: 'http://api.test', fetch, log: silent() });
    const err = await client.post('/x').catch((e: unknown) => e);
    expect(err).toBeInstanceOf(ApiError);
    expect(err).toMatchObject({ name: 'ApiError', code: 1004001, message: 'App version not found' });
  });

  it('passes a 500 with a good envelope, and raises a non-JSON body as it comes', async () => {
    const ok = createApiClient({ baseUrl: '', fetch: fakeFetch(500, '{"code":0,"msg":"","data":7}'), log: silent() });
    await expect(ok.get('/x')).resolves.toBe(7);
    const html = createApiClient({ baseUrl: '', fetch: fakeFetch(200, '<html></html>'), log: silent() });
    await expect(html.get('/x')).rejects.toBeInstanceOf(SyntaxError);
  });

  it('logs one collapsed group before sending and one after the answer', async () => {
    const log = silent();
    const client = createApiClient({ baseUrl: 'http://api.test', fetch: fakeFetch(201, '{"code":0,"msg":"","data":1}'), log });
    await client.post('/p', { k: 'v' });
    expect(log.groupCollapsed.mock.calls).toEqual([['[HTTP] ➤ POST http://api.test/p'], ['[HTTP] ◀ POST http://api.test/p [201]']]);
    expect(log.log.mock.calls).toEqual([
      ['Headers :', { 'Content-Type': 'application/json', 'tenant-id': '1' }],
      ['Body    :', { k: 'v' }],
      ['Response:', { code: 0, msg: '', data: 1 }],
    ]);
    expect(log.groupEnd).toHaveBeenCalledTimes(2);
  });
});
