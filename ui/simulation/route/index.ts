export * from './pathIndex';
export * from './frameStep';
export * from './ticker';
export * from './routeRunner';
