/** Arguments of a host command: named, camelCase, JSON-serialisable. */
export type CommandArgs = Record<string, unknown>;

export type Unlisten = () => void;

/**
 * The two ways the UI meets the host: named commands with one JSON answer,
 * and named events pushed by the host.
 */
export interface HostAdapter {
  /** Resolves with the host's JSON answer; rejects with an Error whose message is the host's error text. */
  invoke<T = unknown>(cmd: string, args?: CommandArgs): Promise<T>;
  /** Calls `handler` with the payload of every event `name` until the returned function is called. */
  listen<T = unknown>(name: string, handler: (payload: T) => void): Unlisten;
}

/** Settings the host hands to the page at load (see README "Settings"). */
export interface HostConfig {
  version: string;
  mapboxToken: string;
  mapboxApiUrl: string;
  updateApiUrl: string;
  productPageUrl: string;
  /** Style of the keyless street map used without a Mapbox token; "" turns it off. */
  openMapStyleUrl: string;
  automation: boolean;
  /** Where the host reads its settings from; "" when it has no such file. */
  settingsFile: string;
  /** The Device library in use: real devices over USB or simulated ones. */
  devices: 'usb' | 'simulated';
  /** False where the web view draws through a software GL (no GPU). */
  gpuRendering: boolean;
}
