export * from './settingsStore';
export { panelStartText, settingsStore, useSettings } from './store';
