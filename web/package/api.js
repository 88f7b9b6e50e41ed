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
