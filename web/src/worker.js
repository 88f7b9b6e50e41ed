// Runs the engine off the page's thread, so that a pattern that takes long
// never freezes the page: the page ends this worker to stop it. The engine
// is the skelwy package's browser build, which the page's build bundles
// into this worker.
import {
  PatternError,
  Random,
  WorkLimitError,
  builtinDictionary,
  compile,
  learn,
  symbols,
  syntax,
  templates,
  version,
} from 'skelwy';
import { wellFormed } from './text.js';

const BUILTIN = builtinDictionary();

// A few names of each template, the same at every visit, for the menu:
// asked for once a visit, not at every start of a worker.
const SAMPLE_SEED = 1n;
const samples = () => templates().map((t) => compile(t.pattern, { collapse: true }).distinctNames(3, new Random(SAMPLE_SEED)));

postMessage({ type: 'ready', version, templates: templates(), symbols: symbols(), syntax: syntax(), builtin: BUILTIN });

// One request at a time: compile, then the names, then how many distinct
// names there are, each posted as soon as it is known. An Explain request
// asks the same of each of a pattern's parts.
onmessage = ({ data }) => {
  if (data.type === 'explain') explain(data);
  else if (data.type === 'count-exactly') countExactly(data);
  else if (data.type === 'learn') learnFrom(data);
  else if (data.type === 'samples') postMessage({ type: 'samples', samples: samples() });
  else draw(data);
};

// The dictionary for the page's letters: the built-in one with the user's
// edits over it ({letter: entries}), or null for the built-in one.
const dictionaryOf = (letters) => (letters ? { ...BUILTIN, ...letters } : null);

// Error positions then count the bytes the page expects. The package's
// default draw work limit holds each draw to a fraction of a second.
// `collapse`: shorten runs of a letter, as the command line does; off for
// a pattern learned from names, which keeps their runs.
const compileFor = (pattern, letters, collapse = true) =>
  compile(wellFormed(pattern), { collapse, dictionary: dictionaryOf(letters) });

// Whether `e` is the engine refusing a dictionary rather than a pattern.
const refusesLetters = (e) =>
  e instanceof RangeError || e instanceof TypeError || (e instanceof PatternError && ['invalid letter', 'invalid text'].includes(e.code));

// What the engine says of letters it refuses: { letter?, reason }, or
// null when the error is not about the letters. The letter is the one
// that the engine refuses on its own.
function refusalOf(e, letters) {
  if (!letters || !refusesLetters(e)) return null;
  const reason = e.message.replace(/^skelwy: /, '');
  if (typeof e.letter === 'string' && e.letter in letters) return { letter: e.letter, reason };
  for (const [letter, entries] of Object.entries(letters)) {
    try {
      compile('x', { dictionary: { [letter]: entries } });
    } catch (alone) {
      if (refusesLetters(alone)) return { letter, reason: alone.message.replace(/^skelwy: /, '') };
    }
  }
  return { reason };
}

function draw({ id, pattern, count, seed, cap, letters, collapse }) {
  try {
    const compiled = compileFor(pattern, letters, collapse);
    // A draw past the work limit ends the list with a WorkLimitError.
    const names = compiled.distinctNames(count, new Random(BigInt(seed)));
    postMessage({ type: 'names', id, names });
    postMessage({ type: 'count', id, ...compiled.countNames(cap) });
  } catch (e) {
    const refusal = refusalOf(e, letters);
    if (refusal) {
      postMessage({ type: 'refused', id, ...refusal });
      return;
    }
    if (e instanceof PatternError || e instanceof WorkLimitError) {
      // The page words the error itself and shows the engine's exact text beside it.
      const text = e instanceof PatternError ? e.text : e.message;
      postMessage({ type: 'error', id, codeText: e.code, position: e.position ?? null, openBracket: e.openBracket ?? null, text });
      return;
    }
    // Out of memory: the page gives up on this request and on this worker.
    postMessage({ type: 'failed', id });
    close();
  }
}

// How the engine reads each text: its ways, its distinct names up to `cap`
// and a few of them; for the whole pattern too, and when its names are too
// many to count, the two batches of draws an estimate of their number needs.
function explain({ id, pattern, texts, seed, cap, samples, batch, letters, collapse }) {
  // The compiled text, or { error } when it does not compile.
  const compiledOf = (text) => {
    try {
      return compileFor(text, letters, collapse);
    } catch (e) {
      if (e instanceof PatternError) return { error: e.text };
      throw e;
    }
  };
  const answer = (compiled, sampleCount) =>
    compiled.error !== undefined
      ? compiled
      : {
          ways: compiled.countWays(Number.MAX_SAFE_INTEGER),
          ...compiled.countNames(cap),
          sample: compiled.distinctNames(sampleCount, new Random(BigInt(seed))),
        };
  const ask = (text, sampleCount) => answer(compiledOf(text), sampleCount);
  try {
    // The whole pattern is compiled once, for its answer and its batches.
    const compiled = compiledOf(pattern);
    const whole = answer(compiled, samples);
    if (!whole.error && whole.bound !== 'exact') {
      // Two independent batches: how many names they share tells how many
      // there are (capture and recapture).
      const first = compiled.distinctNames(batch, new Random(BigInt(seed)));
      const second = new Set(compiled.distinctNames(batch, new Random(BigInt(seed) ^ 0x9e3779b97f4a7c15n)));
      whole.batch = { size: batch, first: first.length, second: second.size, shared: first.filter((n) => second.has(n)).length };
    }
    const parts = texts.map(({ text, alternatives }) => ({
      ...ask(text, samples),
      alternatives: alternatives.map((alt) => ask(alt, 3)),
    }));
    postMessage({ type: 'explained', id, whole, parts });
  } catch {
    // Out of memory: as for names.
    postMessage({ type: 'failed', id });
    close();
  }
}

// The pattern's distinct names counted exactly, up to `cap` names and
// within `maxWork` of the engine's units of work, past which the count is
// a lower bound. The page ends this worker to stop it.
function countExactly({ id, pattern, letters, collapse, cap, maxWork }) {
  try {
    postMessage({ type: 'counted', id, ...compileFor(pattern, letters, collapse).countNames(cap, { maxWork }) });
  } catch {
    // Out of memory, or a pattern since refused: the page says so.
    postMessage({ type: 'count-failed', id });
    close();
  }
}

// A pattern and letters learned from `names`, with how many of the
// distinct names it makes (every one, the learner promises; this checks)
// and how many names it makes in all, counted up to `cap` within
// `maxWork`. The page draws
// from it with the learned letters over the built-in ones, none of which
// the learned pattern uses, and runs of a letter kept as the learner does.
function learnFrom({ id, names, cap, maxWork }) {
  let learned;
  try {
    learned = learn(names);
  } catch (e) {
    postMessage({ type: 'learn-refused', id, reason: e.message.replace(/^skelwy: /, '') });
    return;
  }
  try {
    const distinct = [...new Set(names)];
    postMessage({
      type: 'learned',
      id,
      pattern: learned.source,
      letters: learned.dictionary,
      distinct: distinct.length,
      made: distinct.filter((name) => learned.canMake(name) === true).length,
      count: learned.countNames(cap, { maxWork }),
    });
  } catch {
    postMessage({ type: 'learn-failed', id });
    close();
  }
}
