import { createRoot } from 'react-dom/client';
import { invoke } from './host';
import { App } from './shell/App';

createRoot(document.getElementById('root')!).render(<App />);

// The window starts hidden. Ask for it after the first paint; a hidden web view
// may not run animation frames at all, so a timer backs the frame up.
let shown = false;
const show = () => {
  if (shown) return;
  shown = true;
  invoke('plugin:window|show', { label: 'main' }).catch((err) => console.error('[App] show failed', err));
};
requestAnimationFrame(show);
setTimeout(show, 100);
