import { ChevronRight, Usb, Wifi } from '../../assets/icons';
import { useTranslate } from '../../shell/i18n';
import { USB } from '../connectionType';
import { useDevices } from '../store';
import { DeviceSummary } from './parts';

export function ConnectionTypeStep() {
  const { t } = useTranslate();
  const selected = useDevices((s) => s.selectedDevice);
  const connections = useDevices((s) => s.availableConnections);
  const choose = useDevices((s) => s.selectConnectionType);
  return (
    <div className="wz-conn-types" data-testid="wizard-conn-types">
      <DeviceSummary device={selected} />
      <p className="wz-lead">{t('wizard.selectConnType')}</p>
      {connections.map((record, i) => {
        const usb = record.connectionType === USB;
        return (
          <button
            key={`${record.connectionType ?? ''}-${i}`}
            type="button"
            className="wz-choice"
            data-testid={`conn-type-${record.connectionType ?? ''}`}
            onClick={() => choose(record)}
          >
            <span className={`wz-choice__icon wz-choice__icon--${usb ? 'usb' : 'wifi'}`}>{usb ? <Usb size={18} /> : <Wifi size={18} />}</span>
            <span className="wz-choice__text">
              <span className="wz-choice__title">{usb ? t('wizard.usbConn') : t('wizard.wifiConn')}</span>
              <span className="wz-choice__desc">{usb ? t('wizard.usbDesc') : t('wizard.wifiDesc')}</span>
            </span>
            <ChevronRight size={16} className="wz-row__chevron wz-flip-rtl" />
          </button>
        );
      })}
    </div>
  );
}
