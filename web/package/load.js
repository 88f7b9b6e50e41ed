// Loading the engine: the WebAssembly build of the C++ library, behind the
// one binding (engine.cc). Every other module reaches the engine through
// the live bindings below and runs its calls through run().
//
// The entry points (index.js, node.js, and index.cjs made from node.js)
// differ only in where the WebAssembly comes from: each hands its loaders
// to configure() before anything else runs. Nothing here awaits at the top
// level, so that bundlers whose targets lack top-level await take it.
import createEngine from './engine.mjs';
import { describe } from './errors.js';

let wasm; // the compiled module, kept to make a fresh instance at once
export let engine; // the instance in use
export let generation = 0; // counts the instances; a pattern's handle belongs to one
export let builtins; // what never changes: the templates, symbol letters, syntax, default work limit
export let statePointer; // where the engine reads and leaves a generator's state, in 32-bit words
export let outPointer; // where it says what it gave back, in 32-bit words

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
    // As the halves the binding takes.
    drawWorkLimit: ((limit) => [limit.high, limit.low])(engine.defaultDrawWorkLimit()),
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
    // Shown as text, white space as one blank and other control
    // characters escaped, so that binary bytes cannot garble the message.
    const start = new TextDecoder()
      .decode(view.subarray(0, 40))
      .replace(/\s+/g, ' ')
      .trim()
      .replace(/[\u0000-\u001f\u007f-\u009f]/g, (c) => `\\x${c.charCodeAt(0).toString(16).padStart(2, '0')}`);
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
export function ensureEngine() {
  if (engine) return;
  let module;
  try {
    module = new WebAssembly.Module(source.bytes());
  } catch (cause) {
    throw new Error('skelwy: the engine is not loaded yet: call `await init()` before the first call', { cause });
  }
  start(module);
}

// What must forget the handles of an instance that was dropped: the
// pattern cache registers itself here, so that loading knows nothing of it.
const restarted = [];

export function onRestart(forget) {
  restarted.push(forget);
}

// An instance whose C++ code threw (std::bad_alloc, which nothing catches)
// is left half way through: it is dropped with every handle into it (so
// that none keeps its memory alive), and a fresh one takes over, made
// synchronously from the module at hand.
function replaceEngine() {
  instantiate(wasm);
  for (const forget of restarted) forget();
}

// Runs `work` on the engine. A throw from inside it means memory ran out
// (1 GiB, or the JavaScript side's limits on the way out).
export function run(work) {
  ensureEngine();
  try {
    return work();
  } catch (cause) {
    outOfMemory(cause);
  }
}

export function outOfMemory(cause) {
  replaceEngine();
  throw new RangeError('skelwy: out of memory; the engine was restarted', { cause });
}
