import { describe, expect, it } from 'vitest';
import type { TranslateFn } from '../shell/i18n';
import type { DeviceRecord } from './deviceStore';
import { cardName, connectionTypesOf, groupDevices, listName, messageText, splitByConnected, versionText } from './display';

// Keys come back as "<key>" so a test sees which text was chosen.
const t = ((key: string) => `<${key}>`) as TranslateFn;

describe('device list groups', () => {
  it('one row per udid in order of first appearance, the cable record first, distinct non-empty types', () => {
    const list: DeviceRecord[] = [
      { udid: 'A', connectionType: 'WiFi', name: 'wifi-record' },
      { udid: 'B', connectionType: 'ADB' },
      { udid: 'A', connectionType: 'USB', name: 'usb-record' },
      { udid: 'A', connectionType: 'WiFi' },
      { udid: 'C' },
    ];
    const groups = groupDevices(list);
    expect(groups.map((g) => [g.udid, g.name, g.connectionTypes])).toEqual([
      ['A', 'usb-record', ['USB', 'WiFi']],
      ['B', undefined, ['ADB']],
      ['C', undefined, []],
    ]);
    const split = splitByConnected(groups, [{ udid: 'B', isConnected: true }]);
    expect([split.connected.map((g) => g.udid), split.available.map((g) => g.udid)]).toEqual([['B'], ['A', 'C']]);
  });
});

describe('display rules', () => {
  it.each<[string, DeviceRecord, string, string, string]>([
    ['paired with a name', { udid: 'x', name: 'Ann', productType: 'iPhone15,2', isPaired: true, productVersion: '17.4' }, 'Ann', 'Ann', 'iOS 17.4'],
    ['unpaired shows the model', { udid: 'x', name: 'Ann', productType: 'iPhone15,2', isPaired: false }, 'iPhone15,2', 'Ann', '-'],
    ['unpaired without model falls back to the name', { udid: 'x', name: 'Ann' }, 'Ann', 'Ann', '-'],
    ['nothing known', { udid: 'x' }, '<wizard.unknownDevice>', '<wizard.unknownDevice>', '-'],
    ['Android by connection type', { udid: 'x', connectionType: 'ADB', productVersion: '14' }, '<wizard.unknownDevice>', '<wizard.unknownDevice>', 'Android 14'],
    ['Android platform without version', { udid: 'x', platform: 'android', productType: 'Pixel 8' }, 'Pixel 8', 'Pixel 8', 'Android'],
  ])('%s', (_name, d, list, card, version) => {
    expect([listName(d, t), cardName(d, t), versionText(d)]).toEqual([list, card, version]);
  });

  it.each<[DeviceRecord, string[]]>([
    [{ udid: 'x', connectionType: 'USB', connectionTypes: ['USB', 'WiFi'] }, ['USB', 'WiFi']],
    [{ udid: 'x', connectionType: 'WiFi' }, ['WiFi']],
    [{ udid: 'x', connectionTypes: [] }, []],
  ])('connection types of %j', (d, types) => {
    expect(connectionTypesOf(d)).toEqual(types);
  });

  it.each([
    ['wizard.connectTimeout', '<wizard.connectTimeout>'],
    ['device.unknown', '<device.unknown>'],
    ['Failed to mount the developer disk image: the device is locked', 'Failed to mount the developer disk image: the device is locked'],
    ['连接失败', '连接失败'],
    ['', '<wizard.unknownError>'],
    [null, '<wizard.unknownError>'],
  ])('failure text of %j', (message, shown) => {
    expect(messageText(message, t)).toBe(shown);
  });
});
