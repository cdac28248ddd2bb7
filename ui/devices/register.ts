import { frameSlots } from '../shell/frame/slots';
import { DevicePanel } from './panel/DevicePanel';
import { ConnectionWizard } from './wizard/ConnectionWizard';

frameSlots.devicePanel = DevicePanel;
frameSlots.connectionWizard = ConnectionWizard;
