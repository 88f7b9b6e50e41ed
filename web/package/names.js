// The names a call left in the engine's memory, made into strings.
import { engine, outPointer } from './load.js';
import { WorkLimitError } from './errors.js';

// The names of a batch call, or a WorkLimitError with them when a draw past
// the work limit ended it.
export function batchOut(count) {
  const names = namesOut(count);
  if (engine.HEAPU32[outPointer + 4]) return new WorkLimitError(names);
  return names;
}

// One decoder for every call.
const decoder = new TextDecoder();

// One name. A short ASCII one is made by one String.fromCharCode call with
// its bytes as arguments, which costs a fifth of a TextDecoder call (see
// bench/README.md).
export function textOut() {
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
