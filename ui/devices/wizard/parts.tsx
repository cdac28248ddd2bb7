import type { ReactNode } from 'react';
import { Apple, LoaderCircle, Smartphone, Usb, Wifi } from '../../assets/icons';
import { useTranslate } from '../../shell/i18n';
import { isAndroidRecord, type DeviceRecord } from '../deviceStore';
import { isWired } from '../connectionType';
import { cardName, versionText } from '../display';

/** Rounded phone tile with the platform badge; green once connected. `iosBadge` shows the iOS glyph whatever the record. */
export function DeviceTile({
  device,
  connected = false,
  size = 36,
  iosBadge = false,
}: {
  device: DeviceRecord;
  connected?: boolean;
  size?: number;
  iosBadge?: boolean;
}) {
  const android = !iosBadge && isAndroidRecord(device);
  return (
    <span className={`device-tile${connected ? ' device-tile--connected' : ''}`} style={{ width: size, height: size }} aria-hidden>
      <Smartphone size={Math.round(size * 0.5)} />
      <span className={`device-tile__badge${android ? ' device-tile__badge--android' : ''}`}>
        {android ? 'A' : <Apple size={8} strokeWidth={2.5} />}
      </span>
    </span>
  );
}

/** One small icon per connection type: a cable for "USB" and "ADB", Wi-Fi for anything else. */
export function ConnectionIcons({ types, wiredTypes = isWired }: { types: readonly string[]; wiredTypes?: (type: string) => boolean }) {
  return (
    <span className="conn-icons">
      {types.map((type) =>
        wiredTypes(type) ? (
          <span key={type} className="conn-icon conn-icon--usb" title={type} data-conn={type}>
            <Usb size={10} />
          </span>
        ) : (
          <span key={type} className="conn-icon conn-icon--wifi" title={type} data-conn={type}>
            <Wifi size={10} />
          </span>
        ),
      )}
    </span>
  );
}

export function Spinner({ size = 18, className = '' }: { size?: number; className?: string }) {
  return <LoaderCircle size={size} className={`wz-spin ${className}`} data-testid="wizard-spinner" />;
}

/** Tile, name and version of the device the wizard is working on. */
export function DeviceSummary({ device, detail }: { device: DeviceRecord | null; detail?: string }) {
  const { t } = useTranslate();
  return (
    <div className="wz-summary" data-testid="wizard-summary">
      {device ? <DeviceTile device={device} /> : <span className="device-tile" aria-hidden><Smartphone size={18} /></span>}
      <span className="wz-summary__text">
        <span className="wz-summary__name">{cardName(device, t)}</span>
        <span className="wz-summary__detail">{detail ?? (device ? versionText(device) : '-')}</span>
      </span>
    </div>
  );
}

export type Tone = 'accent' | 'success' | 'danger' | 'warning';

/** The centred picture, title and text most steps are made of, with their controls below. */
export function StateView({
  icon,
  tone = 'accent',
  title,
  text,
  testId,
  iconClass = '',
  children,
}: {
  icon: ReactNode;
  tone?: Tone;
  title: string;
  text?: ReactNode;
  testId: string;
  iconClass?: string;
  children?: ReactNode;
}) {
  return (
    <div className="wz-state" data-testid={testId}>
      <div className={`wz-state__icon wz-state__icon--${tone} ${iconClass}`}>{icon}</div>
      <div className="wz-state__title">{title}</div>
      {text != null && <div className="wz-state__text">{text}</div>}
      {children}
    </div>
  );
}
