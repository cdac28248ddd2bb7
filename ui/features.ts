// Each feature fills its frame slots in its own register module. Only what the
// welcome page's frame can show is imported before the first render; the main
// screen's features come with it (mainScreen.ts), after the first paint.
import './simulation/cooldown/register';

export {};
