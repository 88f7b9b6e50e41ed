// skelwy's seedable generator. Its state lives in JavaScript and crosses
// into the engine for each call.
import { engine, outPointer, run, statePointer } from './load.js';
import { MAX_U64, halves } from './counts.js';
import { describe } from './errors.js';
import { checkText } from './text.js';

// A generator's state crosses through the engine's exchange words: copied
// in before a call and out after it, so that a Random owns no engine memory
// and goes on alike on a restarted engine.
export function stateIn(state) {
  const heap = engine.HEAPU32;
  for (let i = 0; i < 8; i++) heap[statePointer + i] = state[i];
}

export function stateOut(state) {
  const heap = engine.HEAPU32;
  for (let i = 0; i < 8; i++) state[i] = heap[statePointer + i];
}

// The state of a Random, or of the shared generator of calls that bring none.
export let stateOf;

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
