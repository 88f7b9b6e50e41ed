// What the package exports, the same from every entry point: by name, and
// as the default export for `import skelwy from 'skelwy'` and CommonJS.
import {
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
  symbols,
  syntax,
  templates,
  version,
} from './core.js';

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
  symbols,
  syntax,
  templates,
  version,
};

export default {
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
  symbols,
  syntax,
  templates,
  version,
};
