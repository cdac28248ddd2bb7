export * from './settingsStore';
export { settingsStore, useSettings } from './store';
