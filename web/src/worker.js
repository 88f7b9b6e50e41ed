// Runs the engine off the page's thread, so that a pattern that takes long
// never freezes the page: the page ends this worker to stop it.
import createSkelwy from './skelwy.mjs';
import { wellFormed } from './text.js';

const engine = await createSkelwy();

postMessage({
  type: 'ready',
  version: engine.version(),
  templates: engine.templates(),
  symbols: engine.symbols().map(({ letter, meaning }) => ({
    letter: String.fromCodePoint(letter),
    meaning,
  })),
});

// One request at a time: compile, then the names, then how many distinct
// names there are, each posted as soon as it is known.
onmessage = ({ data: { id, pattern, count, seed, cap } }) => {
  let compiled;
  let failed = false;
  try {
    // Error positions then count the bytes the page expects.
    compiled = engine.compile(wellFormed(pattern));
    if (!compiled.pattern) {
      const { code, codeText, position, text } = compiled;
      postMessage({ type: 'error', id, code, codeText, position, text });
      return;
    }
    const names = engine.distinctNames(compiled.pattern, count, seed);
    postMessage({ type: 'names', id, names });
    postMessage({ type: 'count', id, ...engine.countNames(compiled.pattern, cap) });
  } catch (e) {
    // The engine aborted (out of memory): this instance is done for.
    failed = true;
    postMessage({ type: 'failed', id });
    close();
  } finally {
    if (!failed) compiled?.pattern?.delete();
  }
};
