// The declarations for require('skelwy'): those of the ES module, whose
// names index.cjs exports alike.
export * from './index.js';
export { default } from './index.js';
