import type { TranslateFn, TranslationKey } from '../shell/i18n';
import { isWired } from './connectionType';
import { isAndroidRecord, type ConnectedDevice, type DeviceRecord } from './deviceStore';

/** One row of the wizard's device list: the group's first record plus every connection type it is reachable by. */
export type DeviceGroup = DeviceRecord & { connectionTypes: string[] };

const wiredFirst = (d: DeviceRecord) => (isWired(d.connectionType) ? 0 : 1);

/** Groups records by `udid` in order of first appearance; the USB or ADB record leads its group. */
export function groupDevices(devices: readonly DeviceRecord[]): DeviceGroup[] {
  const groups = new Map<string, DeviceRecord[]>();
  for (const d of devices) {
    if (!d || typeof d.udid !== 'string') continue;
    const list = groups.get(d.udid);
    if (list) list.push(d);
    else groups.set(d.udid, [d]);
  }
  return [...groups.values()].map((records) => {
    const ordered = [...records].sort((a, b) => wiredFirst(a) - wiredFirst(b));
    const connectionTypes: string[] = [];
    for (const r of ordered) {
      if (r.connectionType && !connectionTypes.includes(r.connectionType)) connectionTypes.push(r.connectionType);
    }
    return { ...ordered[0], connectionTypes };
  });
}

/** Splits the list into the groups this run connected and the others. */
export function splitByConnected(groups: readonly DeviceGroup[], connected: readonly ConnectedDevice[]) {
  const udids = new Set(connected.map((d) => d.udid));
  return {
    connected: groups.filter((g) => udids.has(g.udid)),
    available: groups.filter((g) => !udids.has(g.udid)),
  };
}

/** The wizard's list shows a name only once the device trusts this computer. */
export function listName(d: DeviceRecord, t: TranslateFn): string {
  if (d.isPaired && d.name) return d.name;
  return d.productType || d.name || t('wizard.unknownDevice');
}

/** Summary cards and the result pill. */
export function cardName(d: DeviceRecord | null, t: TranslateFn): string {
  return d?.name || d?.productType || t('wizard.unknownDevice');
}

export function versionText(d: DeviceRecord): string {
  if (d.productVersion) return `${isAndroidRecord(d) ? 'Android' : 'iOS'} ${d.productVersion}`;
  return d.platform === 'android' ? 'Android' : '-';
}

/** A connected record's connection types, from `connectionTypes` or the single `connectionType`. */
export function connectionTypesOf(d: DeviceRecord): string[] {
  const many = Array.isArray(d.connectionTypes) ? (d.connectionTypes as unknown[]).filter((c): c is string => typeof c === 'string' && c !== '') : [];
  if (many.length) return many;
  return d.connectionType ? [d.connectionType] : [];
}

/** Texts under these prefixes are keys; anything else came from the host and is shown as it is. */
export function messageText(message: string | null | undefined, t: TranslateFn): string {
  if (!message) return t('wizard.unknownError');
  if (message.startsWith('wizard.') || message.startsWith('device.')) return t(message as TranslationKey);
  return message;
}
