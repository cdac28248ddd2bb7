import { useEffect, useLayoutEffect, useRef, useState, type ReactElement } from 'react';
import { createPortal } from 'react-dom';
import { animate } from 'motion/mini';
import { spring } from 'motion';
import { ArrowLeft, Cable, CodeXml, PartyPopper, Plug, Search, ShieldCheck, Trash2, X } from '../../assets/icons';
import { useModalHold } from '../../shell/dialogs/modalCounter';
import { Tooltip } from '../../shell/controls/Tooltip';
import { useTranslate, type TranslationKey } from '../../shell/i18n';
import type { WizardStep } from '../deviceStore';
import { useDevices } from '../store';
import { ConnectingStep } from './ConnectingStep';
import { ConnectionTypeStep } from './ConnectionTypeStep';
import { DeveloperModeView } from './DeveloperModeView';
import { PairingStep } from './PairingStep';
import { ResultStep } from './ResultStep';
import { SelectDeviceStep } from './SelectDeviceStep';
import '../../assets/styles/controls.css';
import '../../assets/styles/wizard.css';

interface Guide {
  icon: ReactElement;
  title: TranslationKey;
  subtitle: TranslationKey;
  hints: TranslationKey[];
}

const GUIDES: Record<WizardStep, Guide> = {
  selectDevice: {
    icon: <Search size={20} />,
    title: 'wizard.discoverDevice',
    subtitle: 'wizard.selectDevice',
    hints: ['wizard.step.usb', 'wizard.step.unlock', 'wizard.step.selectTarget'],
  },
  selectConnectionType: {
    icon: <Cable size={20} />,
    title: 'wizard.connMethod',
    subtitle: 'wizard.connMethodSub',
    hints: ['wizard.step.usbStable', 'wizard.step.wifiLocal', 'wizard.step.autoConnect'],
  },
  pairing: {
    icon: <ShieldCheck size={20} />,
    title: 'wizard.pairing',
    subtitle: 'wizard.pairingSub',
    hints: ['wizard.step.checkTrust', 'wizard.step.tapTrust', 'wizard.step.replug'],
  },
  needDeveloperMode: {
    icon: <CodeXml size={20} />,
    title: 'wizard.devMode',
    subtitle: 'wizard.devModeSub',
    hints: ['wizard.step.openSettings', 'wizard.step.findDevMode', 'wizard.step.enableRestart', 'wizard.step.comeBack'],
  },
  connecting: {
    icon: <Plug size={20} />,
    title: 'wizard.connecting',
    subtitle: 'wizard.connectingSub',
    hints: ['wizard.step.checkImage', 'wizard.step.mountService', 'wizard.step.dontDisconnect'],
  },
  done: {
    icon: <PartyPopper size={20} />,
    title: 'wizard.result',
    subtitle: 'wizard.resultSub',
    hints: ['wizard.step.canSimulate', 'wizard.step.manualDisconnect'],
  },
};

const BODIES: Record<WizardStep, () => ReactElement> = {
  selectDevice: SelectDeviceStep,
  selectConnectionType: ConnectionTypeStep,
  pairing: PairingStep,
  needDeveloperMode: DeveloperModeView,
  connecting: ConnectingStep,
  done: ResultStep,
};

const WITH_BACK: readonly WizardStep[] = ['selectConnectionType', 'pairing', 'needDeveloperMode'];
const FADE_MS = 350;
const DIALOG_SPRING = { type: spring, damping: 22, stiffness: 320 } as const;

/**
 * The connection wizard: a view of the device store, shown while `wizardOpen`.
 * The store decides the step; each step's view owns its local timers, which
 * stop when the step is left or the dialog closes.
 */
export function ConnectionWizard() {
  const open = useDevices((s) => s.wizardOpen);
  useModalHold(open);
  // Kept a moment after closing, for the fade-out; inert meanwhile. Set during render, so no frame goes without it.
  const [lastOpen, setLastOpen] = useState(open);
  const [fading, setFading] = useState(false);
  if (open !== lastOpen) {
    setLastOpen(open);
    setFading(!open);
  }
  useEffect(() => {
    if (!fading) return;
    // Should the animation not run (hidden window), the layer still goes.
    const id = setTimeout(() => setFading(false), FADE_MS + 100);
    return () => clearTimeout(id);
  }, [fading]);

  if (!open && !fading) return null;
  return createPortal(<WizardLayer open={open} onFaded={() => setFading(false)} />, document.body);
}

function WizardLayer({ open, onFaded }: { open: boolean; onFaded: () => void }) {
  const close = useDevices((s) => s.closeWizard);
  const dialog = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    const el = dialog.current;
    if (!el || typeof el.animate !== 'function') return;
    const controls = animate(el, { transform: ['scale(0.92)', 'scale(1)'] }, DIALOG_SPRING);
    return () => controls.stop();
  }, []);

  return (
    <div
      className={`dialog-layer wizard-layer${open ? '' : ' wizard-layer--closing'}`}
      data-testid="wizard-layer"
      onClick={close}
      onAnimationEnd={(e) => {
        if (e.target === e.currentTarget && !open) onFaded();
      }}
    >
      <div
        ref={dialog}
        className="dialog-box wizard"
        role="dialog"
        aria-modal="true"
        data-testid="connection-wizard"
        onClick={(e) => e.stopPropagation()}
      >
        <WizardContent />
      </div>
    </div>
  );
}

function WizardContent() {
  const { t } = useTranslate();
  const step = useDevices((s) => s.wizardStep);
  const goBack = useDevices((s) => s.goBack);
  const close = useDevices((s) => s.closeWizard);
  const clearPairing = useDevices((s) => s.clearPairingRecords);
  const guide = GUIDES[step] ?? GUIDES.selectDevice;
  const Body = BODIES[step] ?? SelectDeviceStep;

  return (
    <>
      <aside className="wizard-guide" data-testid="wizard-guide" data-step={step}>
        <span className="wizard-guide__icon">{guide.icon}</span>
        <h2 className="wizard-guide__title">{t(guide.title)}</h2>
        <p className="wizard-guide__subtitle">{t(guide.subtitle)}</p>
        <ol className="wizard-guide__hints">
          {guide.hints.map((key, i) => (
            <li key={key}>
              <span className="wizard-guide__num">{i + 1}</span>
              <span>{t(key)}</span>
            </li>
          ))}
        </ol>
      </aside>
      <div className="wizard-main">
        <header className="wizard-header">
          {WITH_BACK.includes(step) && (
            <button type="button" className="icon-btn" aria-label={t('wizard.back')} data-testid="wizard-back" onClick={goBack}>
              <ArrowLeft size={16} className="wz-flip-rtl" />
            </button>
          )}
          <span className="wizard-header__title" data-testid="wizard-title">
            {t(guide.title)}
          </span>
          {step === 'selectDevice' && (
            <Tooltip label={t('wizard.clearPairing')} offset={6}>
              <button
                type="button"
                className="icon-btn wz-icon-btn--danger"
                aria-label={t('wizard.clearPairing')}
                data-testid="wizard-clear-pairing"
                onClick={() => void clearPairing()}
              >
                <Trash2 size={15} />
              </button>
            </Tooltip>
          )}
          <button type="button" className="icon-btn" aria-label={t('wizard.close')} data-testid="wizard-close" onClick={close}>
            <X size={16} />
          </button>
        </header>
        <div className="wizard-body">
          <div key={step} className="wz-slide wizard-step" data-testid="wizard-step" data-step={step}>
            <Body />
          </div>
        </div>
      </div>
    </>
  );
}
