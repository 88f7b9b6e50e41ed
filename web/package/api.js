// What the package exports, the same from every entry point. Each entry
// also gives these names as one object, its default export, for
// `import skelwy from 'skelwy'` and CommonJS.
export {
  CompiledDictionary,
  Pattern,
  PatternError,
  Random,
  WorkLimitError,
  builtinDictionary,
  compile,
  compileDictionary,
  findTemplate,
  init,
  learn,
  symbols,
  syntax,
  templates,
  version,
} from './core.js';
