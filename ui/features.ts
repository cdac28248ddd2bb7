// Each feature fills its frame slots in its own register module; importing
// them here (before the first render) is all the start-up needs to know.
import './simulation/teleport/register';
import './devices/register';
import './map/register';
import './simulation/joystick/register';

export {};
