import { frameSlots } from '../../shell/frame/slots';
import { JoystickPad } from './JoystickPad';
import { SpeedSlider } from './SpeedSlider';

frameSlots.joystickPad = JoystickPad;
frameSlots.speedSlider = SpeedSlider;
