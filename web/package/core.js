// skelwy's JavaScript face: the engine's WebAssembly build behind an API in
// JavaScript's idiom. Everything goes through the one binding, engine.cc;
// this file checks arguments, turns results into plain values and keeps
// the engine's memory in hand, so that no caller ever frees anything.
//
// The entry points (index.js, node.js, and index.cjs made from node.js)
// differ only in where the WebAssembly comes from: each hands its loaders
// to configure() before anything else runs. Nothing here awaits at the top
// level, so that bundlers whose targets lack top-level await take it.
import createEngine from './engine.mjs';

let wasm; // the compiled module, kept to make a fresh instance at once
let engine; // the instance in use
let generation = 0; // counts the instances; a pattern's handle belongs to one
let builtins; // what never changes: the templates, symbol letters and syntax
let statePointer; // where the engine reads and leaves a generator's state, in 32-bit words
let outPointer; // where it says what it gave back, in 32-bit words

export { version } from './version.js';

const quiet = () => {};

// How the entry point gets the WebAssembly: `bytes()` gives the package's
// own at once (synchronously), `read(url)` a Response for a URL.
let source = null;

export function configure(loaders) {
  source = loaders;
}

// Makes an instance of `module` at once, and the engine of it.
function instantiate(module) {
  // The factory fills in the object it is given, and with an instance at
  // hand it does so before it returns.
  const made = {
    instantiateWasm(imports, receive) {
      const instance = new WebAssembly.Instance(module, imports);
      receive(instance, module);
      return instance.exports;
    },
    print: quiet,
    printErr: quiet,
  };
  createEngine(made);
  wasm = module;
  engine = made;
  generation++;
  statePointer = engine._skelwy_state() >>> 2;
  outPointer = engine._skelwy_out() >>> 2;
}

function start(module) {
  instantiate(module);
  builtins = {
    templates: engine.templates(),
    symbols: engine.symbols().map(({ letter, meaning }) => ({
      letter: String.fromCodePoint(letter),
      meaning,
    })),
    syntax: engine.syntax(),
  };
}

let loading = null; // the pending init(), if any

/**
 * Loads the engine; every call after it is synchronous. `from` is where the
 * WebAssembly comes from: left out, the package's own; else a URL (a
 * string or a URL object), a Response, its bytes or a WebAssembly.Module.
 */
export function init(from) {
  if (engine) return Promise.resolve();
  loading ??= moduleFrom(from).then(
    (module) => {
      if (!engine) start(module);
      loading = null;
    },
    (error) => {
      loading = null;
      throw error;
    },
  );
  return loading;
}

const WASM_MAGIC = [0x00, 0x61, 0x73, 0x6d];

async function moduleFrom(from) {
  if (from === undefined) return compileBytes(source.bytes(), 'the package\'s engine.wasm is');
  if (typeof WebAssembly.Module === 'function' && from instanceof WebAssembly.Module) return from;
  if (typeof from === 'string' || from instanceof URL) return fromUrl(from);
  if (typeof Response === 'function' && from instanceof Response) return fromResponse(from, from.url || 'the Response');
  if (from instanceof ArrayBuffer || ArrayBuffer.isView(from)) return compileBytes(from, 'the bytes given are');
  throw new TypeError(
    `init() takes a URL, a Response, bytes or a WebAssembly.Module, not ${describe(from)}`,
  );
}

// Each URL is fetched once, however many init() calls wait for it at once.
const fetches = new Map();

function fromUrl(from) {
  const url = from instanceof URL ? from : source.resolve(from);
  const key = url.href;
  if (!fetches.has(key)) {
    const pending = source
      .read(url)
      .catch((cause) => {
        throw new Error(`skelwy: could not load the engine from ${key}: ${cause.message}`, { cause });
      })
      .then((response) => fromResponse(response, key))
      .finally(() => fetches.delete(key));
    fetches.set(key, pending);
  }
  return fetches.get(key);
}

async function fromResponse(response, name) {
  if (!response.ok) throw new Error(`skelwy: could not load the engine from ${name}: HTTP ${response.status}`);
  return compileBytes(await response.arrayBuffer(), `${name} is`, response.headers?.get?.('Content-Type'), true);
}

// `what` names the source with its verb ("... is", "... are"); a fetched
// one may be a server's page for a file it does not have.
function compileBytes(bytes, what, type, fetched = false) {
  const view = bytes instanceof ArrayBuffer ? new Uint8Array(bytes) : new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (!WASM_MAGIC.every((byte, i) => view[i] === byte)) {
    const start = new TextDecoder().decode(view.subarray(0, 40)).replace(/\s+/g, ' ').trim();
    const held = start ? `it begins "${start}"` : 'it is empty';
    const served = type ? ` and was served as ${type}` : '';
    const hint = fetched ? ' Is the URL right, or does the server answer a missing file with a page?' : '';
    throw new Error(`skelwy: ${what} not WebAssembly: ${held}${served}.${hint}`);
  }
  return WebAssembly.compile(view);
}

// Every call but init() starts here: with no engine yet, it is made at once
// from the package's own WebAssembly, where the platform compiles it
// synchronously (Node.js, workers; browsers' main threads may refuse).
function ensureEngine() {
  if (engine) return;
  let module;
  try {
    module = new WebAssembly.Module(source.bytes());
  } catch (cause) {
    throw new Error('skelwy: the engine is not loaded yet: call `await init()` before the first call', { cause });
  }
  start(module);
}

// An instance whose C++ code threw (std::bad_alloc, which nothing catches)
// is left half way through: it is dropped with every handle into it (so
// that none keeps its memory alive), and a fresh one takes over, made
// synchronously from the module at hand.
function replaceEngine() {
  instantiate(wasm);
  for (const slot of live) {
    finalizer.unregister(slot);
    slot.handle = 0;
  }
  live.clear();
  liveBytes = 0;
  admitted = 0;
}

// Runs `work` on the engine. A throw from inside it means memory ran out
// (1 GiB, or the JavaScript side's limits on the way out).
function run(work) {
  ensureEngine();
  try {
    return work();
  } catch (cause) {
    outOfMemory(cause);
  }
}

function outOfMemory(cause) {
  replaceEngine();
  throw new RangeError('skelwy: out of memory; the engine was restarted', { cause });
}

// Strings of this many UTF-8 bytes or more are checked against the memory
// left before they cross (see CanAllocate in engine.cc).
const LONG_TEXT = 1 << 20;

function utf8Length(text) {
  let bytes = 0;
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    if (unit < 0x80) bytes += 1;
    else if (unit < 0x800) bytes += 2;
    else if (unit >= 0xd800 && unit <= 0xdbff) (bytes += 4), i++; // a pair: checked before
    else bytes += 3;
  }
  return bytes;
}

function ensureRoom(bytes) {
  if (bytes >= LONG_TEXT && !run(() => engine.canAllocate(bytes + 64))) {
    throw new RangeError('skelwy: out of memory for a text of ' + bytes + ' bytes');
  }
}

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

// A string that is well-formed UTF-16: the engine reads UTF-8, which a
// lone surrogate has no encoding in.
function checkText(value, what) {
  if (typeof value !== 'string') throw new TypeError(`${what} must be a string, not ${describe(value)}`);
  const wellFormed =
    typeof value.isWellFormed === 'function' ? value.isWellFormed() : !LONE_SURROGATE.test(value);
  if (!wellFormed) {
    const at = value.search(LONE_SURROGATE);
    throw new RangeError(`${what} holds a lone surrogate at index ${at}, which has no UTF-8 encoding`);
  }
  return value;
}

function describe(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  return typeof value === 'object' ? 'an object' : typeof value;
}

const TWO_32 = 2 ** 32;

// A count or cap: a non-negative safe integer or a BigInt, at most `max`
// (a BigInt); as its two 32-bit halves, the way the binding takes it.
function halves(value, what, max) {
  let n;
  if (typeof value === 'number') {
    if (!Number.isSafeInteger(value)) {
      throw new RangeError(`${what} must be a safe integer or a BigInt, not ${value}`);
    }
    n = BigInt(value);
  } else if (typeof value === 'bigint') {
    n = value;
  } else {
    throw new TypeError(`${what} must be a number or a BigInt, not ${describe(value)}`);
  }
  if (n < 0n || n > max) throw new RangeError(`${what} must be between 0 and ${max}, not ${n}`);
  return [Number(n >> 32n), Number(n & 0xffffffffn)];
}

const joined = ({ high, low }, asBigInt) =>
  asBigInt ? (BigInt(high) << 32n) | BigInt(low) : high * TWO_32 + low;

const MAX_U64 = (1n << 64n) - 1n;
const MAX_I64 = (1n << 63n) - 1n;
const MAX_ARRAY = 2n ** 32n - 1n;

/**
 * A compile error: its message in words, with the engine's code and the
 * text the command line shows for it beside them.
 */
export class PatternError extends Error {
  constructor(text, code, position, openBracket = null, index = null, reason = text) {
    super(reason);
    this.name = 'PatternError';
    this.text = text;
    this.code = code;
    this.position = position;
    this.openBracket = openBracket;
    this.index = index;
    this.reason = reason;
  }
}

// The engine trims White_Space from both ends of a pattern before it
// reads it, and counts positions in the UTF-8 of what is left.
const LEADING_WHITE_SPACE = /^[\t-\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]*/;

// The index in `pattern` of the character at byte `position` of the
// trimmed pattern's UTF-8.
function indexOfByte(pattern, position) {
  let i = LEADING_WHITE_SPACE.exec(pattern)[0].length;
  for (let bytes = 0; bytes < position && i < pattern.length; ) {
    const codePoint = pattern.codePointAt(i);
    bytes += codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
    i += codePoint < 0x10000 ? 1 : 2;
  }
  return i;
}

const OTHER_BRACKET = { '(': ')', '<': '>', ')': '(', '>': '<' };

// A compile error in words a reader can act on, with the index of the
// character at fault in the pattern as given.
function patternError(pattern, { code, text, position, openBracket }) {
  const at = position ?? openBracket;
  const index = at === null ? null : indexOfByte(pattern, at);
  const ch = index === null ? '' : String.fromCodePoint(pattern.codePointAt(index));
  const the = `the ${JSON.stringify(ch)} at index ${index}`;
  let reason;
  if (code === 'empty stack') {
    reason = index === null ? 'the pattern is empty' : `${the} closes a group that is not open: remove it, or open the group with ${JSON.stringify(OTHER_BRACKET[ch])} before it`;
  } else if (code === 'invalid split') {
    reason = `${the} is outside every group: alternatives go inside a group, as in (a|b) or <a|b>`;
  } else if (code === 'unbalanced group' && openBracket !== null) {
    reason = `${the} opens a group that is never closed: add ${JSON.stringify(OTHER_BRACKET[ch])} where it ends`;
  } else if (code === 'unbalanced group') {
    reason = `${the} closes a group opened with ${JSON.stringify(OTHER_BRACKET[ch] === '(' ? '<' : '(')}: close it with ${JSON.stringify(OTHER_BRACKET[ch] === '(' ? '>' : ')')}`;
  } else {
    reason = text;
  }
  return new PatternError(text, code, position, openBracket, index, reason);
}

// What is wrong with a dictionary key the engine refused, in words.
function letterError({ letter }) {
  const key = String.fromCodePoint(letter);
  const hex = letter.toString(16).toUpperCase().padStart(4, '0');
  const why = builtins.syntax.some((s) => s.character === key)
    ? 'it is a syntax character of the pattern language'
    : 'it is white space';
  const error = new RangeError(`dictionary letter ${JSON.stringify(key)} (U+${hex}) cannot be a symbol letter: ${why}`);
  error.code = 'invalid letter';
  error.letter = key;
  return error;
}

/**
 * A draw that would take more work than its pattern's drawWorkLimit. From
 * drawMany() and distinctNames(), `names` holds what the draws before it
 * gave; the batch stopped there.
 */
export class WorkLimitError extends Error {
  constructor(names) {
    super('work limit');
    this.name = 'WorkLimitError';
    this.code = 'work limit';
    if (names) this.names = names;
  }
}

// The names of a batch call, or a WorkLimitError with them when a draw past
// the work limit ended it.
function batchOut(count) {
  const names = namesOut(count);
  if (engine.HEAPU32[outPointer + 4]) return new WorkLimitError(names);
  return names;
}

// Each draw may take this much work unless told otherwise: some 16 MiB of
// text gone over by wrappers, a fraction of a second, so that a pattern
// from a stranger cannot hold the thread for minutes. The command line
// sets none.
const DEFAULT_DRAW_WORK_LIMIT = 1 << 24;

// A generator's state crosses through the engine's exchange words: copied
// in before a call and out after it, so that a Random owns no engine memory
// and goes on alike on a restarted engine.
function stateIn(state) {
  const heap = engine.HEAPU32;
  for (let i = 0; i < 8; i++) heap[statePointer + i] = state[i];
}

function stateOut(state) {
  const heap = engine.HEAPU32;
  for (let i = 0; i < 8; i++) state[i] = heap[statePointer + i];
}

let stateOf;

/** skelwy's seedable generator (RandomSource): the same seed gives the same names everywhere. */
export class Random {
  #state = new Uint32Array(8);

  constructor(seed) {
    if (seed === undefined) {
      const words = new Uint32Array(2);
      crypto.getRandomValues(words);
      seed = (BigInt(words[0]) << 32n) | BigInt(words[1]);
    }
    const [high, low] = halves(seed, 'seed', MAX_U64);
    run(() => {
      engine._skelwy_seed(high, low);
      stateOut(this.#state);
    });
  }

  /** The generator's next 64 random bits, as a BigInt. */
  nextUint64() {
    return run(() => {
      stateIn(this.#state);
      engine._skelwy_next();
      stateOut(this.#state);
      const heap = engine.HEAPU32;
      return (BigInt(heap[outPointer]) << 32n) | BigInt(heap[outPointer + 1]);
    });
  }

  /**
   * Where the generator stands, as 64 lower-case hexadecimal digits: the
   * form every skelwy library saves a generator in.
   */
  getState() {
    return run(() => {
      stateIn(this.#state);
      return engine.saveState();
    });
  }

  /** Goes on from a state that getState() gave, here or in another skelwy library. */
  setState(state) {
    checkText(state, 'state');
    // Thrown outside run(), which takes any throw for memory running out.
    const restored = run(() => {
      if (!engine.restoreState(state)) return false;
      stateOut(this.#state);
      return true;
    });
    if (!restored) {
      throw new RangeError(
        `state must be what getState() gives, 64 lower-case hexadecimal digits not all zero, not ${JSON.stringify(state.slice(0, 80))}`,
      );
    }
  }

  /** A generator that goes on from a state that getState() gave. */
  static fromState(state) {
    const rng = new Random(0);
    rng.setState(state);
    return rng;
  }

  static {
    stateOf = (rng) => {
      if (rng === undefined) return (shared ??= new Random()).#state;
      if (typeof rng !== 'object' || rng === null || !(#state in rng)) {
        throw new TypeError(`rng must be a Random, not ${describe(rng)}`);
      }
      return rng.#state;
    };
  }
}

let shared; // the generator of calls that bring none, seeded at random

// The names a call left in the engine's memory.
const decoder = new TextDecoder();

// One name. A short ASCII one is made by one String.fromCharCode call with
// its bytes as arguments, which costs a fifth of a TextDecoder call (see
// bench/README.md).
function textOut() {
  const words = engine.HEAPU32;
  const p = words[outPointer];
  const bytes = words[outPointer + 1];
  const h = engine.HEAPU8;
  if (bytes <= 12) {
    let high = 0;
    for (let i = p; i < p + bytes; i++) high |= h[i];
    if (high < 0x80) return shortAscii(h, p, bytes);
  }
  return decoder.decode(h.subarray(p, p + bytes));
}

function shortAscii(h, p, bytes) {
  switch (bytes) {
    case 0:
      return '';
    case 1:
      return String.fromCharCode(h[p]);
    case 2:
      return String.fromCharCode(h[p], h[p + 1]);
    case 3:
      return String.fromCharCode(h[p], h[p + 1], h[p + 2]);
    case 4:
      return String.fromCharCode(h[p], h[p + 1], h[p + 2], h[p + 3]);
    case 5:
      return String.fromCharCode(h[p], h[p + 1], h[p + 2], h[p + 3], h[p + 4]);
    case 6:
      return String.fromCharCode(h[p], h[p + 1], h[p + 2], h[p + 3], h[p + 4], h[p + 5]);
    case 7:
      return String.fromCharCode(h[p], h[p + 1], h[p + 2], h[p + 3], h[p + 4], h[p + 5], h[p + 6]);
    case 8:
      return String.fromCharCode(h[p], h[p + 1], h[p + 2], h[p + 3], h[p + 4], h[p + 5], h[p + 6], h[p + 7]);
    case 9:
      return String.fromCharCode(h[p], h[p + 1], h[p + 2], h[p + 3], h[p + 4], h[p + 5], h[p + 6], h[p + 7], h[p + 8]);
    case 10:
      return String.fromCharCode(h[p], h[p + 1], h[p + 2], h[p + 3], h[p + 4], h[p + 5], h[p + 6], h[p + 7], h[p + 8], h[p + 9]);
    case 11:
      return String.fromCharCode(h[p], h[p + 1], h[p + 2], h[p + 3], h[p + 4], h[p + 5], h[p + 6], h[p + 7], h[p + 8], h[p + 9], h[p + 10]);
    case 12:
      return String.fromCharCode(h[p], h[p + 1], h[p + 2], h[p + 3], h[p + 4], h[p + 5], h[p + 6], h[p + 7], h[p + 8], h[p + 9], h[p + 10], h[p + 11]);
  }
}

// `count` names laid one after another: decoded as one text and cut where
// the engine says each ends.
function namesOut(count) {
  const words = engine.HEAPU32;
  const pointer = words[outPointer];
  const bytes = words[outPointer + 1];
  const endsAt = words[outPointer + 2] >>> 2;
  const units = words[outPointer + 3];
  const text = decoder.decode(engine.HEAPU8.subarray(pointer, pointer + bytes));
  if (text.length !== units) throw new Error('skelwy: the engine gave names that are not UTF-8');
  const names = new Array(count);
  let from = 0;
  for (let i = 0; i < count; i++) {
    const to = words[endsAt + i];
    names[i] = text.slice(from, to);
    from = to;
  }
  if (bytes > LARGE_RESULT) engine._skelwy_release_names();
  return names;
}

// Past this many bytes, the engine lets go of a result's memory at once.
const LARGE_RESULT = 16 << 20;

// The compiled patterns held in the engine, least recently used first. A
// pattern keeps what it was compiled from, so one dropped from here is
// compiled again when next used; that bounds the engine's memory however
// many patterns are alive, and whether or not the garbage collector has
// run (a loop of compiles gives it no turn to call finalizers). The bound
// is on the memory the engine has in use, read every so many compiles (and
// sooner after large ones), not on their number: a page may well draw in
// turn from thousands of small patterns over a shared dictionary, and each
// must not compile again at every draw.
const live = new Set(); // slots with a program in the engine
const LIVE_COUNT = 1 << 16;
let liveUsed = 64 << 20; // the engine's memory in use, past which the oldest go
const CHECK_EVERY = 256; // compiles
const CHECK_BYTES = 16 << 20; // estimated bytes compiled
let liveBytes = 0; // estimated, of the compiles since the last reading
let admitted = 0; // compiles since then
let clock = 0; // counts uses: a slot's `used` is the count at its last

function release(slot) {
  live.delete(slot);
  finalizer.unregister(slot);
  if (slot.generation === generation) engine._skelwy_pattern_free(slot.handle);
  slot.handle = 0;
}

// Drops the least recently used quarter of the programs but `keep`.
function dropOldest(keep) {
  const oldest = [...live].sort((a, b) => a.used - b.used);
  for (const old of oldest.slice(0, Math.ceil(oldest.length / 4))) if (old !== keep) release(old);
}

// Drops the least recently used programs while the engine's memory in use
// is past its bound.
function trim(keep) {
  admitted = 0;
  liveBytes = 0;
  while (live.size > 1 && run(() => engine.memory()).used > liveUsed) dropOldest(keep);
}

// A dead pattern's program is freed without waiting for it to be pushed
// out. Only patterns with a program in the engine are registered, so the
// registry stays as small as the set above even in a loop that never lets
// its callbacks run.
const finalizer = new FinalizationRegistry((slot) => {
  if (live.has(slot)) release(slot);
});

function admit(slot, handle, owner) {
  slot.handle = handle;
  slot.generation = generation;
  slot.used = ++clock;
  live.add(slot);
  finalizer.register(owner, slot, slot);
  if (live.size > LIVE_COUNT) dropOldest(slot);
  liveBytes += slot.bytes;
  if (++admitted >= CHECK_EVERY || liveBytes >= CHECK_BYTES) trim(slot);
}

function compileIn(slot) {
  const [high, low] = slot.drawWorkLimit;
  const shared = slot.compiled ? dictionaryHandle(slot.compiled) : 0;
  return run(() => engine.compile(slot.source, slot.collapse, shared, slot.dictionary, high, low));
}

function handleOf(slot, owner) {
  ensureEngine();
  if (slot.handle && slot.generation === generation) {
    slot.used = ++clock;
    return slot.handle;
  }
  if (live.has(slot)) {
    live.delete(slot);
    finalizer.unregister(slot);
  }
  admit(slot, compileIn(slot).pattern, owner);
  return slot.handle;
}

const OPTIONS = new Set(['collapse', 'dictionary', 'drawWorkLimit']);

function readOptions(options) {
  const defaultLimit = halves(DEFAULT_DRAW_WORK_LIMIT, 'drawWorkLimit', MAX_U64);
  if (options === undefined) return { collapse: false, dictionary: null, bytes: 0, drawWorkLimit: defaultLimit };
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
  if (dictionary === undefined || dictionary === null) return { collapse, dictionary: null, bytes: 0, drawWorkLimit };
  if (dictionary instanceof CompiledDictionary) return { collapse, compiled: dictionary, dictionary: null, bytes: 0, drawWorkLimit };
  const { dictionary: entries, bytes } = readDictionary(dictionary);
  return { collapse, compiled: sharedDictionary(entries, bytes), dictionary: null, bytes: 0, drawWorkLimit };
}

// Letters given as a plain object or a Map are compiled once for every
// pattern given the same letters, as compileDictionary() does: a page that
// passes one object to thousands of compiles holds its texts once, and a
// program dropped from the engine compiles again without copying them in.
// Keyed by content, since the object may change between compiles.
const sharedDictionaries = new Map(); // JSON of the entries -> WeakRef of a CompiledDictionary
const sharedFinalizer = new FinalizationRegistry((key) => {
  if (!sharedDictionaries.get(key)?.deref()) sharedDictionaries.delete(key);
});

function sharedDictionary(entries, bytes) {
  const key = JSON.stringify(entries);
  const found = sharedDictionaries.get(key)?.deref();
  if (found) return found;
  ensureRoom(bytes);
  const result = run(() => engine.compileDictionary(entries));
  if (result.letter !== undefined && result.letter !== null) throw letterError(result);
  const made = new CompiledDictionary(PRIVATE, entries, result.dictionary);
  sharedDictionaries.set(key, new WeakRef(made));
  sharedFinalizer.register(made, key);
  return made;
}

// {letter: [texts]} or a Map of the same, as [[code point, [texts]], ...].
function readDictionary(dictionary) {
  let entries;
  if (dictionary instanceof Map) entries = [...dictionary];
  else if (typeof dictionary === 'object' && !Array.isArray(dictionary)) entries = Object.entries(dictionary);
  else throw new TypeError(`a dictionary must be an object, a Map or a CompiledDictionary, not ${describe(dictionary)}`);
  let bytes = 0;
  const out = entries.map(([letter, texts]) => {
    checkText(letter, 'a dictionary letter');
    const codePoint = letter.codePointAt(0);
    if (letter.length === 0 || String.fromCodePoint(codePoint) !== letter) {
      throw new RangeError(`a dictionary letter must be one character, not ${JSON.stringify(letter)}`);
    }
    if (!Array.isArray(texts)) {
      const what = `the texts of dictionary letter ${letter}`;
      throw new TypeError(`${what} must be an array, not ${describe(texts)}`);
    }
    for (const text of texts) {
      checkText(text, `a text of dictionary letter ${letter}`);
      bytes += utf8Length(text) + 16;
    }
    return [codePoint, [...texts]];
  });
  return { dictionary: out, bytes };
}

// [[code point, [texts]], ...] as {letter: [texts]}, copied.
const entriesObject = (entries) =>
  Object.fromEntries(entries.map(([codePoint, texts]) => [String.fromCodePoint(codePoint), [...texts]]));

// A compiled dictionary's texts live in the engine once, however many
// patterns use it; it keeps its entries to compile again on a restarted
// engine. Its handle is freed when the value is collected: the patterns
// compiled with it hold references of their own in the engine.
const dictionaryFinalizer = new FinalizationRegistry((held) => {
  if (held.generation === generation) engine._skelwy_dictionary_free(held.handle);
});

let dictionaryHandle;

/**
 * Letters and their texts checked and compiled once, for any number of
 * patterns to share (compile(pattern, { dictionary })). Made by
 * compileDictionary(); holds nothing that needs freeing.
 */
export class CompiledDictionary {
  #entries;
  #held = { handle: 0, generation: 0 };

  constructor(token, entries, handle) {
    if (token !== PRIVATE) throw new TypeError('CompiledDictionary has no constructor: use compileDictionary(letters)');
    this.#entries = entries;
    this.#held.handle = handle;
    this.#held.generation = generation;
    dictionaryFinalizer.register(this, this.#held);
  }

  /** How many letters it has. */
  get size() {
    return this.#entries.length;
  }

  /** Its letters and texts, as a plain object to read or to start another from. */
  toObject() {
    return entriesObject(this.#entries);
  }

  static {
    dictionaryHandle = (dictionary) => {
      const held = dictionary.#held;
      if (held.generation !== generation) {
        held.handle = run(() => engine.compileDictionary(dictionary.#entries)).dictionary;
        held.generation = generation;
      }
      return held.handle;
    };
  }
}

/**
 * Checks and compiles letters and their texts ({letter: [texts]} or a Map)
 * once, for patterns to share: 20,000 patterns hold one copy of its texts.
 * A key that cannot be a letter throws a RangeError naming it: the empty
 * string, more than one character, a syntax character (see syntax()) or
 * white space.
 */
export function compileDictionary(dictionary) {
  if (dictionary instanceof CompiledDictionary) return dictionary;
  const { dictionary: entries, bytes } = readDictionary(dictionary);
  ensureRoom(bytes);
  const result = run(() => engine.compileDictionary(entries));
  if (result.letter !== undefined && result.letter !== null) throw letterError(result);
  return new CompiledDictionary(PRIVATE, entries, result.dictionary);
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
    const { compiled, dictionary } = this.#slot;
    if (compiled) return compiled.toObject();
    return dictionary && entriesObject(dictionary);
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

const PRIVATE = Symbol('skelwy.Pattern');

/** Compiles `pattern`; throws a PatternError when it does not compile. */
export function compile(pattern, options) {
  checkText(pattern, 'pattern');
  const { collapse, compiled: shared = null, dictionary, bytes, drawWorkLimit } = readOptions(options);
  const sourceBytes = utf8Length(pattern);
  ensureRoom(sourceBytes + bytes);
  const slot = {
    source: pattern,
    collapse,
    compiled: shared, // a CompiledDictionary, whose texts the engine shares
    dictionary,
    drawWorkLimit,
    // What the compiled program may hold at most, roughly: its tables'
    // budget, and a few times the text it was made from.
    bytes: (32 << 10) + 8 * (sourceBytes + bytes),
    handle: 0,
    generation: 0,
    used: 0,
  };
  const result = compileIn(slot);
  if (result.letter !== undefined && result.letter !== null) throw letterError(result);
  if (!result.pattern) throw patternError(pattern, result);
  const compiled = new Pattern(PRIVATE, slot);
  admit(slot, result.pattern, compiled);
  return compiled;
}

const UNITS = ['auto', 'runs', 'syllables', 'syllablesAndEndings'];

/**
 * A pattern learned from sample names, which makes every one of them and
 * new names in their style: its `source` is the learned pattern and its
 * `dictionary` the learned letters, which it shares as a compiled
 * dictionary. `units` is 'auto' (the default), 'runs', 'syllables' or
 * 'syllablesAndEndings'; names of more than `maxSyllables` (default 8)
 * vowel runs are kept whole.
 */
export function learn(names, options = {}) {
  if (!Array.isArray(names)) throw new TypeError(`names must be an array of strings, not ${describe(names)}`);
  names.forEach((name, i) => checkText(name, `names[${i}]`));
  if (typeof options !== 'object' || options === null || Array.isArray(options)) {
    throw new TypeError(`options must be an object, not ${describe(options)}`);
  }
  for (const key of Object.keys(options)) {
    if (key !== 'units' && key !== 'maxSyllables') {
      throw new TypeError(`unknown option "${key}": the options are units and maxSyllables`);
    }
  }
  const { units = 'auto', maxSyllables = 8 } = options;
  if (!UNITS.includes(units)) throw new RangeError(`options.units must be one of ${UNITS.join(', ')}, not ${JSON.stringify(units)}`);
  if (!Number.isSafeInteger(maxSyllables) || maxSyllables < 0) {
    throw new RangeError(`options.maxSyllables must be a non-negative safe integer, not ${String(maxSyllables)}`);
  }
  if (names.length === 0) throw Object.assign(new RangeError('learn() needs at least one name'), { code: 'no names' });
  ensureRoom(names.reduce((sum, name) => sum + utf8Length(name) + 16, 0));
  const result = run(() => engine.learn(names, units, maxSyllables));
  if (result.code !== undefined) {
    const i = result.position;
    const why = names[i] === '' ? 'is empty' : 'holds a control character';
    throw Object.assign(new RangeError(`names[${i}] ${why}: a sample name must be text of its own`), { code: result.code, index: i });
  }
  const dictionary = new CompiledDictionary(PRIVATE, result.dictionary, run(() => engine.compileDictionary(result.dictionary)).dictionary);
  return compile(result.pattern, { dictionary });
}

/** The built-in templates, in byte order of their names. */
export function templates() {
  ensureEngine();
  return builtins.templates.map(({ name, pattern }) => ({ name, pattern }));
}

/** The pattern of the template named exactly `name`, or null. */
export function findTemplate(name) {
  checkText(name, 'name');
  return run(() => engine.findTemplate(name));
}

/** The built-in symbol letters with what they mean, s v V c B C i m M D d. */
export function symbols() {
  ensureEngine();
  return builtins.symbols.map(({ letter, meaning }) => ({ letter, meaning }));
}

/** The characters of the pattern language that are not text, ! ~ ( < ) > |, with the role and words of what each does. */
export function syntax() {
  ensureEngine();
  return builtins.syntax.map(({ character, role, meaning }) => ({ character, role, meaning }));
}

/** The built-in letters' texts, as a dictionary to read or to start one's own from. */
export function builtinDictionary() {
  const out = {};
  for (const [codePoint, texts] of run(() => engine.builtinDictionary())) {
    out[String.fromCodePoint(codePoint)] = texts;
  }
  return out;
}

// For the package's measurements and tests, not part of its API: the
// engine's memory, and how many compiled patterns it holds; and the memory
// in use past which the least recently used programs are dropped.
export function engineMemory() {
  return { ...run(() => engine.memory()), patterns: live.size };
}

export function boundEngineMemory(bytes) {
  liveUsed = bytes;
}
