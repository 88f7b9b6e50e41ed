// Patterns: compiled, and drawn from.
import { builtins, engine, ensureEngine, outOfMemory, run } from './load.js';
import { admit, compileIn, handleOf } from './cache.js';
import { MAX_ARRAY, MAX_I64, MAX_U64, TWO_32, halves, joined } from './counts.js';
import { CompiledDictionary, letterError, readDictionary, sharedDictionary } from './dictionaries.js';
import { WorkLimitError, describe, patternError } from './errors.js';
import { batchOut, textOut } from './names.js';
import { stateIn, stateOf, stateOut } from './random.js';
import { checkText, ensureRoom, utf8Length } from './text.js';

const PRIVATE = Symbol('skelwy.Pattern');

const OPTIONS = new Set(['collapse', 'dictionary', 'drawWorkLimit']);

function readOptions(options) {
  // Each draw may take the engine's default work unless told otherwise, so
  // that a pattern from a stranger cannot hold the thread for minutes.
  ensureEngine();
  const defaultLimit = builtins.drawWorkLimit;
  if (options === undefined) return { collapse: false, compiled: null, drawWorkLimit: defaultLimit };
  if (typeof options !== 'object' || options === null || Array.isArray(options)) {
    throw new TypeError(`options must be an object, not ${describe(options)}`);
  }
  for (const key of Object.keys(options)) {
    if (!OPTIONS.has(key)) {
      throw new TypeError(`unknown option "${key}": the options are collapse, dictionary and drawWorkLimit`);
    }
  }
  const { collapse = false, dictionary, drawWorkLimit: limit } = options;
  if (typeof collapse !== 'boolean') {
    throw new TypeError(`options.collapse must be a boolean, not ${describe(collapse)}`);
  }
  const drawWorkLimit = limit === undefined ? defaultLimit : halves(limit, 'options.drawWorkLimit', MAX_U64);
  if (dictionary === undefined || dictionary === null) return { collapse, compiled: null, drawWorkLimit };
  if (dictionary instanceof CompiledDictionary) return { collapse, compiled: dictionary, drawWorkLimit };
  const { dictionary: entries, bytes } = readDictionary(dictionary);
  return { collapse, compiled: sharedDictionary(entries, bytes), drawWorkLimit };
}

/** A compiled pattern. Made by compile(); holds nothing that needs freeing. */
export class Pattern {
  #slot;

  constructor(token, slot) {
    if (token !== PRIVATE) throw new TypeError('Pattern has no constructor: use compile(pattern, options)');
    this.#slot = slot;
  }

  /** The pattern's text, as given to compile(). */
  get source() {
    return this.#slot.source;
  }

  /**
   * The letters it was compiled with, as a plain object {letter: [texts]}
   * (a copy), or null for the built-in ones.
   */
  get dictionary() {
    const { compiled } = this.#slot;
    return compiled ? compiled.toObject() : null;
  }

  /** One name; throws a WorkLimitError when the draw would pass the pattern's drawWorkLimit. */
  draw(rng) {
    const state = stateOf(rng);
    const handle = handleOf(this.#slot, this);
    let drawn;
    try {
      stateIn(state);
      drawn = engine._skelwy_draw(handle);
      stateOut(state);
    } catch (cause) {
      outOfMemory(cause);
    }
    if (!drawn) throw new WorkLimitError();
    return textOut();
  }

  /**
   * `count` names, drawn exactly as `count` calls of draw() would; a draw
   * past the drawWorkLimit ends the batch with a WorkLimitError holding the
   * names before it, as the C++ library's TryDrawBatch does.
   */
  drawMany(count, rng) {
    const [high, low] = halves(count, 'count', MAX_ARRAY);
    const state = stateOf(rng);
    const handle = handleOf(this.#slot, this);
    const names = run(() => {
      stateIn(state);
      const drawn = batchOut(engine._skelwy_draw_batch(handle, high * TWO_32 + low));
      stateOut(state);
      return drawn;
    });
    if (names instanceof WorkLimitError) throw names;
    return names;
  }

  /**
   * The distinct names of `count` draws, in the order first drawn; a draw
   * past the drawWorkLimit ends them with a WorkLimitError holding the
   * distinct names before it.
   */
  distinctNames(count, rng) {
    const [high, low] = halves(count, 'count', MAX_I64);
    const state = stateOf(rng);
    const handle = handleOf(this.#slot, this);
    const names = run(() => {
      stateIn(state);
      const drawn = batchOut(engine._skelwy_distinct_names(handle, high, low));
      stateOut(state);
      return drawn;
    });
    if (names instanceof WorkLimitError) throw names;
    return names;
  }

  /**
   * How many distinct names the pattern makes, counted exactly up to `cap`
   * within `maxWork` units of work (by default, enough for about 128 units
   * a name of the cap, and at least the engine's default).
   */
  countNames(cap, { maxWork = 0 } = {}) {
    const [high, low] = halves(cap, 'cap', MAX_U64);
    const [workHigh, workLow] = halves(maxWork, 'maxWork', MAX_U64);
    const handle = handleOf(this.#slot, this);
    const { bound, ...count } = run(() => engine.countNames(handle, high, low, workHigh, workLow));
    return { count: joined(count, typeof cap === 'bigint'), bound };
  }

  /**
   * Whether some draw makes `name`: true or false, or null when finding out
   * would take more than `maxWork` units of work (default the engine's).
   */
  canMake(name, { maxWork = 0 } = {}) {
    checkText(name, 'name');
    const [high, low] = halves(maxWork, 'maxWork', MAX_U64);
    ensureRoom(utf8Length(name));
    const handle = handleOf(this.#slot, this);
    const answer = run(() => engine.canMake(handle, name, high, low));
    return answer === 'unknown' ? null : answer === 'yes';
  }

  /** The ways through the pattern, or cap + 1 when there are more than `cap`. */
  countWays(cap) {
    const [high, low] = halves(cap, 'cap', MAX_U64 - 1n);
    const handle = handleOf(this.#slot, this);
    return joined(run(() => engine.countWays(handle, high, low)), typeof cap === 'bigint');
  }
}

/** Compiles `pattern`; throws a PatternError when it does not compile. */
export function compile(pattern, options) {
  checkText(pattern, 'pattern');
  const { collapse, compiled, drawWorkLimit } = readOptions(options);
  const sourceBytes = utf8Length(pattern);
  ensureRoom(sourceBytes);
  const slot = {
    source: pattern,
    collapse,
    compiled, // a CompiledDictionary, whose texts the engine shares, or null
    drawWorkLimit,
    // What the compiled program may hold at most, roughly: its tables'
    // budget, and a few times the text it was made from.
    bytes: (32 << 10) + 8 * sourceBytes,
    handle: 0,
    generation: 0,
    used: 0,
  };
  const result = compileIn(slot);
  if (result.letter !== undefined && result.letter !== null) throw letterError(result);
  if (!result.pattern) throw patternError(pattern, result, builtins.syntax);
  const made = new Pattern(PRIVATE, slot);
  admit(slot, result.pattern, made);
  return made;
}
