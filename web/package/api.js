// What the package exports, the same from every entry point: by name, and
// as the default export for `import skelwy from 'skelwy'` and CommonJS.
import {
  Pattern,
  PatternError,
  Random,
  WorkLimitError,
  builtinDictionary,
  compile,
  findTemplate,
  init,
  symbols,
  syntax,
  templates,
  version,
} from './core.js';

export {
  Pattern,
  PatternError,
  Random,
  WorkLimitError,
  builtinDictionary,
  compile,
  findTemplate,
  init,
  symbols,
  syntax,
  templates,
  version,
};

export default {
  Pattern,
  PatternError,
  Random,
  WorkLimitError,
  builtinDictionary,
  compile,
  findTemplate,
  init,
  symbols,
  syntax,
  templates,
  version,
};
