// The package in Node.js: the WebAssembly file is read from the package's
// own folder.
import { readFile } from 'node:fs/promises';

import { start } from './core.js';

await start(async () => WebAssembly.compile(await readFile(new URL('./engine.wasm', import.meta.url))));

export {
  Pattern,
  PatternError,
  Random,
  WorkLimitError,
  builtinDictionary,
  compile,
  findTemplate,
  symbols,
  templates,
  version,
} from './core.js';
