// Strings on their way into the engine: checked to be well-formed, and
// measured in the UTF-8 the engine reads, so that a long one is refused
// before it crosses rather than when memory runs out.
import { engine, run } from './load.js';
import { describe } from './errors.js';

// Strings of this many UTF-8 bytes or more are checked against the memory
// left before they cross (see CanAllocate in engine.cc).
const LONG_TEXT = 1 << 20;

export function utf8Length(text) {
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

export function ensureRoom(bytes) {
  if (bytes >= LONG_TEXT && !run(() => engine.canAllocate(bytes + 64))) {
    throw new RangeError('skelwy: out of memory for a text of ' + bytes + ' bytes');
  }
}

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

// A string that is well-formed UTF-16: the engine reads UTF-8, which a
// lone surrogate has no encoding in.
export function checkText(value, what) {
  if (typeof value !== 'string') throw new TypeError(`${what} must be a string, not ${describe(value)}`);
  const wellFormed =
    typeof value.isWellFormed === 'function' ? value.isWellFormed() : !LONE_SURROGATE.test(value);
  if (!wellFormed) {
    const at = value.search(LONE_SURROGATE);
    throw new RangeError(`${what} holds a lone surrogate at index ${at}, which has no UTF-8 encoding`);
  }
  return value;
}
