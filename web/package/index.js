// The package in browsers, Web Workers and bundlers: the WebAssembly file
// is fetched from beside this module (bundlers see the URL and ship it).
import { start } from './core.js';

const url = new URL('./engine.wasm', import.meta.url);

await start(async () => {
  try {
    return await WebAssembly.compileStreaming(fetch(url));
  } catch {
    // A server that does not send application/wasm: compile from bytes.
    const response = await fetch(url);
    if (!response.ok) throw new Error(`skelwy: could not load ${url}: HTTP ${response.status}`);
    return WebAssembly.compile(await response.arrayBuffer());
  }
});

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
