export * from './types';
export * from './geo';
export * from './format';
export * from './simulationStore';
export * from './positionPush';
export { positionPush, simulationStore, startSimulation, useSimulation } from './store';
