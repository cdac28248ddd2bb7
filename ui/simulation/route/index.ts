export * from './pathIndex';
export * from './frameStep';
export * from '../ticker/ticker';
export * from './routeRunner';
