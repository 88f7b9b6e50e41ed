// Runs the engine off the page's thread, so that a pattern that takes long
// never freezes the page: the page ends this worker to stop it. The engine
// is the skelwy package, beside the page in skelwy/.
import { PatternError, Random, compile, symbols, templates, version } from './skelwy/index.js';
import { wellFormed } from './text.js';

postMessage({ type: 'ready', version, templates: templates(), symbols: symbols() });

// One request at a time: compile, then the names, then how many distinct
// names there are, each posted as soon as it is known.
onmessage = ({ data: { id, pattern, count, seed, cap } }) => {
  try {
    // Error positions then count the bytes the page expects.
    const compiled = compile(wellFormed(pattern), { collapse: true });
    postMessage({ type: 'names', id, names: compiled.distinctNames(count, new Random(BigInt(seed))) });
    postMessage({ type: 'count', id, ...compiled.countNames(cap) });
  } catch (e) {
    if (e instanceof PatternError) {
      postMessage({ type: 'error', id, codeText: e.code, position: e.position, text: e.message });
      return;
    }
    // Out of memory: the page gives up on this request and on this worker.
    postMessage({ type: 'failed', id });
    close();
  }
};
