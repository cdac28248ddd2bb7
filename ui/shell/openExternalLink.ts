import { hostConfig, invoke } from '../host';

/** Makes a page address absolute against the product page address; absolute addresses stay as they are. */
export function resolveLink(address: string, base: string = hostConfig().productPageUrl): string {
  try {
    return new URL(address, base).href;
  } catch {
    return address;
  }
}

/**
 * Opens a web address in the system browser. When the host command fails the
 * address goes to `window.open`, which the host also hands to the system
 * browser (it never shows foreign pages in an app window). Nothing is shown to
 * the user either way.
 */
export async function openExternalLink(address: string): Promise<void> {
  const url = resolveLink(address);
  try {
    await invoke('open_external_url', { url });
  } catch {
    try {
      window.open(url, '_blank', 'noopener,noreferrer');
    } catch {
      // nothing more to try
    }
  }
}
