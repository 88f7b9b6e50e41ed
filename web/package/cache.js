// The pattern cache: the handles of the programs the engine holds for
// live patterns, and when they are let go.
import { engine, ensureEngine, generation, onRestart, run } from './load.js';
import { dictionaryHandle } from './dictionaries.js';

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

export function admit(slot, handle, owner) {
  slot.handle = handle;
  slot.generation = generation;
  slot.used = ++clock;
  live.add(slot);
  finalizer.register(owner, slot, slot);
  if (live.size > LIVE_COUNT) dropOldest(slot);
  liveBytes += slot.bytes;
  if (++admitted >= CHECK_EVERY || liveBytes >= CHECK_BYTES) trim(slot);
}

export function compileIn(slot) {
  const [high, low] = slot.drawWorkLimit;
  const shared = slot.compiled ? dictionaryHandle(slot.compiled) : 0;
  return run(() => engine.compile(slot.source, slot.collapse, shared, high, low));
}

export function handleOf(slot, owner) {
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

// A restarted engine holds no program: every slot compiles again when next
// used.
onRestart(() => {
  for (const slot of live) {
    finalizer.unregister(slot);
    slot.handle = 0;
  }
  live.clear();
  liveBytes = 0;
  admitted = 0;
});

// For the package's measurements and tests, not part of its API: the
// engine's memory, and how many compiled patterns it holds; and the memory
// in use past which the least recently used programs are dropped.
export function engineMemory() {
  return { ...run(() => engine.memory()), patterns: live.size };
}

export function boundEngineMemory(bytes) {
  liveUsed = bytes;
}
