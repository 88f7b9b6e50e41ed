// Counts, caps and seeds: JavaScript numbers or BigInts on the outside,
// two 32-bit halves on their way through the binding.
import { describe } from './errors.js';

export const TWO_32 = 2 ** 32;

// A count or cap: a non-negative safe integer or a BigInt, at most `max`
// (a BigInt); as its two 32-bit halves, the way the binding takes it.
export function halves(value, what, max) {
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

export const joined = ({ high, low }, asBigInt) =>
  asBigInt ? (BigInt(high) << 32n) | BigInt(low) : high * TWO_32 + low;

export const MAX_U64 = (1n << 64n) - 1n;
export const MAX_I64 = (1n << 63n) - 1n;
export const MAX_ARRAY = 2n ** 32n - 1n;
