export * from './deviceStore';
export { deviceStore, useDevices } from './store';
