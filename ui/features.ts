// Each feature fills its frame slots in its own register module; importing
// them here (before the first render) is all the start-up needs to know.
import './simulation/teleport/register';
import './simulation/route/register';
import './devices/register';
import './map/register';

export {};
