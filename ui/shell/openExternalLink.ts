import { hostConfig, invoke, isMissingCommand } from '../host';

/** Makes a page address absolute against the product page address; absolute addresses stay as they are. */
export function resolveLink(address: string, base: string = hostConfig().productPageUrl): string {
  try {
    return new URL(address, base).href;
  } catch {
    return address;
  }
}

/**
 * Opens a web address in the system browser. Only a host without the command
 * makes the address go to `window.open`, which the host also hands to the
 * system browser (it never shows foreign pages in an app window); an address
 * the host refused stays refused. Nothing is shown to the user either way.
 */
export async function openExternalLink(address: string): Promise<void> {
  const url = resolveLink(address);
  try {
    await invoke('open_external_url', { url });
  } catch (err) {
    if (!isMissingCommand(err, 'open_external_url')) {
      console.warn('[Links] the host refused to open the address:', err instanceof Error ? err.message : String(err));
      return;
    }
    try {
      window.open(url, '_blank', 'noopener,noreferrer');
    } catch {
      // nothing more to try
    }
  }
}
