// Letters and their texts: checked, compiled once in the engine, and
// shared by every pattern given them.
import { builtins, engine, generation, run } from './load.js';
import { describe } from './errors.js';
import { checkText, ensureRoom, utf8Length } from './text.js';

const PRIVATE = Symbol('skelwy.CompiledDictionary');

// What is wrong with a dictionary key the engine refused, in words.
export function letterError({ letter }) {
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

// Letters given as a plain object or a Map are compiled once for every
// pattern given the same letters, as compileDictionary() does: a page that
// passes one object to thousands of compiles holds its texts once, and a
// program dropped from the engine compiles again without copying them in.
// Keyed by content, since the object may change between compiles.
const sharedDictionaries = new Map(); // JSON of the entries -> WeakRef of a CompiledDictionary
const sharedFinalizer = new FinalizationRegistry((key) => {
  if (!sharedDictionaries.get(key)?.deref()) sharedDictionaries.delete(key);
});

export function sharedDictionary(entries, bytes) {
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
export function readDictionary(dictionary) {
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

// The dictionary's handle in the engine in use, compiled again on a
// restarted one.
export let dictionaryHandle;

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

// Letters the engine made itself (learn()), which need no checking.
export function madeDictionary(entries) {
  return new CompiledDictionary(PRIVATE, entries, run(() => engine.compileDictionary(entries)).dictionary);
}
