// skelwy's JavaScript face: the engine's WebAssembly build behind an API in
// JavaScript's idiom. Everything goes through the one binding, engine.cc;
// the modules below check arguments, turn results into plain values and
// keep the engine's memory in hand, so that no caller ever frees anything.
//
// What the package exports, the same from every entry point. Each entry
// also gives these names as one object, its default export, for
// `import skelwy from 'skelwy'` and CommonJS.
export { builtinDictionary, findTemplate, symbols, syntax, templates } from './builtins.js';
export { CompiledDictionary, compileDictionary } from './dictionaries.js';
export { init } from './load.js';
export { PatternError, WorkLimitError } from './errors.js';
export { learn } from './learn.js';
export { Pattern, compile } from './pattern.js';
export { Random } from './random.js';
export { version } from './version.js';
