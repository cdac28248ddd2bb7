// The main screen and the features that fill its slots. The welcome page shows
// none of it, so it is a chunk of its own, loaded once the first frame is up.
import './simulation/teleport/register';
import './simulation/route/register';
import './simulation/gpx/import/register';
import './simulation/multiTeleport/register';
import './simulation/multiRoute/register';
import './simulation/joystick/register';
import './devices/register';
import './map/register';

export { MainArea } from './shell/frame/MainArea';
export { prepareMap } from './map/prepare';
