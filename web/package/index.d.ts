// The skelwy package: fantasy names from a small pattern language, drawn
// by skelwy's engine compiled to WebAssembly. Nothing it returns needs
// freeing. `await init()` loads the engine; without it, the first call
// loads it at once where the platform allows (Node.js, Web Workers).

import type { BuiltinLetter, SyntaxChar, SyntaxRole, TemplateName } from './builtin-names.js';

export type { BuiltinLetter, SyntaxChar, SyntaxRole, TemplateName };

/** The version of the engine, the program's: "0.0.1". */
export declare const version: string;

/** Where init() may take the engine's WebAssembly from. */
export type EngineSource = string | URL | Response | ArrayBuffer | ArrayBufferView | WebAssembly.Module;

/**
 * Loads the engine; every other call is synchronous once it has resolved.
 * Left out, `from` is the package's own WebAssembly (inlined in the browser
 * build, read from the package's folder in Node.js); a URL is fetched once,
 * however many calls wait for it. Rejects with an Error naming the source
 * when it is not WebAssembly or could not be fetched. Once the engine is
 * loaded, later calls resolve at once.
 */
export declare function init(from?: EngineSource): Promise<void>;

/** The code of a compile error, as the command line words it. */
export type PatternErrorCode = 'empty stack' | 'invalid split' | 'unbalanced group';

/** A pattern that does not compile. */
export declare class PatternError extends Error {
  /** What is wrong, in words: the same as `reason`. */
  readonly message: string;
  readonly name: 'PatternError';
  readonly code: PatternErrorCode;
  /**
   * The byte offset, in the UTF-8 of the pattern with its surrounding white
   * space trimmed, of the character the error belongs to, as `text`
   * gives it; null for an error of the whole pattern (an empty pattern, a
   * group left open).
   */
  readonly position: number | null;
  /**
   * For a group left open ("unbalanced group" with no position), the byte
   * offset, counted as `position` is, of the bracket of the innermost group
   * left open; null for every other error.
   */
  readonly openBracket: number | null;
  /** The command line's text: "pos: 1 error: invalid split", or "unbalanced group" with no position. */
  readonly text: string;
  /**
   * What is wrong, in words, with the character at fault and its index:
   * 'the ">" at index 2 closes a group that is not open: remove it, or
   * open the group with "<" before it'.
   */
  readonly reason: string;
  /**
   * The index (in UTF-16 code units, as String.prototype indexes) in the
   * pattern as given, blanks included, of the character at fault: the
   * faulty one, or for a group left open its bracket; null for an empty
   * pattern.
   */
  readonly index: number | null;
  private constructor();
}

/**
 * A draw that would take more work than its pattern's drawWorkLimit. The
 * draw used up the generator as a finished one would; drawMany() and
 * distinctNames() stop there.
 */
export declare class WorkLimitError extends Error {
  readonly message: 'work limit';
  readonly name: 'WorkLimitError';
  readonly code: 'work limit';
  /** From drawMany() and distinctNames(): what the draws before it gave. */
  readonly names?: string[];
  private constructor();
}

/**
 * skelwy's seedable generator, the C++ library's RandomSource: the same
 * seed gives the same names on every machine and in every build.
 */
export declare class Random {
  #private;
  /**
   * @param seed an integer from 0 to 2^64 - 1: a BigInt, or a safe integer
   * (Number.isSafeInteger); left out, a random one. Anything else throws a
   * TypeError (not a number) or a RangeError.
   */
  constructor(seed?: bigint | number);
  /** The generator's next 64 random bits, from 0 to 2^64 - 1: RandomSource's operator(). */
  nextUint64(): bigint;
  /**
   * Where the generator stands: 64 lower-case hexadecimal digits, the form
   * in which every skelwy library (C++, Python, C) saves a generator. A
   * string, so it goes through JSON as it is. Does not move the generator.
   */
  getState(): string;
  /**
   * Goes on from a state that getState() gave; anything else throws a
   * RangeError (a TypeError if not a string) and leaves the generator as
   * it was.
   */
  setState(state: string): void;
  /** A generator that goes on from a state that getState() gave. */
  static fromState(state: string): Random;
}

/** How many distinct names a pattern makes, as far as was counted. */
export interface NameCount<N extends number | bigint = number> {
  count: N;
  /**
   * "exact": exactly `count`; "more than": more than `count`, the cap;
   * "at least": too many ways through the pattern to count them all.
   */
  bound: 'exact' | 'more than' | 'at least';
}

/**
 * A symbol letter's texts, each drawn equally often, by letter (one
 * character). A letter with no texts, or one left out, stands for itself.
 */
export type Dictionary = Record<string, readonly string[]> | ReadonlyMap<string, readonly string[]>;

export interface CompileOptions {
  /**
   * Shorten runs of a repeated letter in every name, as the command line
   * does: runs of a, h, i, j, q, u, v, w, x and y to one, others to two.
   * Default false, as in the C++ library.
   */
  collapse?: boolean;
  /**
   * The symbol letters and their texts, instead of the built-in ones
   * (builtinDictionary() gives those, to start from). The pattern keeps a
   * copy of a plain object's or Map's texts, and shares a
   * CompiledDictionary's, which is the way for many patterns with one
   * large dictionary. A key that cannot be a letter throws a RangeError.
   */
  dictionary?: Dictionary | CompiledDictionary | null;
  /**
   * The most work one draw may take, in bytes its wrappers go over: a safe
   * integer or a BigInt, 0 for no limit. Default 2^24 (16 MiB, a fraction
   * of a second); the command line sets none. Only capitalizers nested
   * around letters whose casing does not compose (such as "ß"), or
   * reversers around dictionary texts that are not valid UTF-8, cost more
   * than the pattern and its name. Past the limit draw() throws a
   * WorkLimitError, and drawMany() and distinctNames() stop at that draw
   * and throw one holding the names before it, as the C++ library's
   * TryDrawBatch and TryDistinctNames say.
   */
  drawWorkLimit?: number | bigint;
}

export interface CountOptions {
  /**
   * The most work the count may take, in the engine's units (a few
   * nanoseconds each): past it the bound is "at least". Default: about 128
   * units a name of the cap, at least 2^22.
   */
  maxWork?: number | bigint;
}

/**
 * A compiled pattern. Counts are numbers (safe integers) or BigInts; a
 * count out of range throws a RangeError. A call without a generator draws
 * from one seeded at random. Calls that would need more than the engine's
 * 1 GiB of memory throw a RangeError and leave the generator as it was.
 */
export declare class Pattern {
  #private;
  private constructor();
  /** The pattern's text, as given to compile(). */
  readonly source: string;
  /** The letters it was compiled with, a copy as {letter: [texts]}, or null for the built-in ones. */
  readonly dictionary: Record<string, string[]> | null;
  /** One name; throws a WorkLimitError past the pattern's drawWorkLimit. */
  draw(rng?: Random): string;
  /**
   * `count` (at most 2^32 - 1) names, exactly as `count` calls of draw()
   * would give; a draw past the drawWorkLimit ends them with a
   * WorkLimitError whose `names` are those before it.
   */
  drawMany(count: number | bigint, rng?: Random): string[];
  /**
   * The distinct names of `count` (at most 2^63 - 1) draws, in the order
   * first drawn: the C++ library's DistinctNames for the same pattern,
   * options and seed. Stops drawing once every name is in hand. A draw
   * past the drawWorkLimit ends them with a WorkLimitError whose `names`
   * are the distinct names before it.
   */
  distinctNames(count: number | bigint, rng?: Random): string[];
  /** The distinct names the pattern makes, counted exactly up to `cap`. */
  countNames(cap: number, options?: CountOptions): NameCount<number>;
  countNames(cap: bigint, options?: CountOptions): NameCount<bigint>;
  countNames(cap: number | bigint, options?: CountOptions): NameCount<number> | NameCount<bigint>;
  /**
   * Whether some draw makes `name`: true or false, or null when finding out
   * would take more than `maxWork` units of work (default the engine's).
   */
  canMake(name: string, options?: { maxWork?: number | bigint }): boolean | null;
  /** The ways through the pattern (one per combination of choices), or cap + 1 when there are more. */
  countWays(cap: number): number;
  countWays(cap: bigint): bigint;
  countWays(cap: number | bigint): number | bigint;
}

/**
 * Compiles `pattern` (surrounding white space is trimmed). Throws a
 * PatternError when it does not compile, a TypeError or RangeError for bad
 * arguments (a string with a lone surrogate is a RangeError).
 */
export declare function compile(pattern: string, options?: CompileOptions): Pattern;

export interface Template {
  /** "MiddleEarth" */
  name: TemplateName;
  /** its pattern, to compile like any other */
  pattern: string;
}

/** The built-in templates, in byte order of their names. */
export declare function templates(): Template[];

/** The pattern of the template named exactly `name` (case and blanks count), or null. */
export declare function findTemplate(name: TemplateName): string;
export declare function findTemplate(name: string): string | null;

export interface SymbolLetter {
  /** "s" */
  letter: BuiltinLetter;
  /** "generic syllable" */
  meaning: string;
}

/** The built-in symbol letters with what each stands for, in the engine's order (see BuiltinLetter). */
export declare function symbols(): SymbolLetter[];

/** The built-in letters' texts, as a dictionary to read or to start one's own from. */
export declare function builtinDictionary(): Record<string, string[]>;

export interface SyntaxCharacter {
  /** "!" */
  character: SyntaxChar;
  /** "capitalize": what the character does, for code to tell them apart */
  role: SyntaxRole;
  /** "capitalise the component it applies to" */
  meaning: string;
}

/**
 * The characters of the pattern language that are not text (see
 * SyntaxChar), in the order of the table the engine's compiler reads. None
 * of them can be a dictionary's letter.
 */
export declare function syntax(): SyntaxCharacter[];

/**
 * Letters and their texts, checked and compiled once for any number of
 * patterns to share. Made by compileDictionary(); holds nothing that needs
 * freeing.
 */
export declare class CompiledDictionary {
  #private;
  private constructor();
  /** How many letters it has. */
  readonly size: number;
  /** Its letters and texts, as a plain object to read or to start another from. */
  toObject(): Record<string, string[]>;
}

/**
 * Checks and compiles a dictionary once, for patterns to share
 * (compile(pattern, { dictionary })): thousands of patterns then hold one
 * copy of its texts. A key that is not one character, is a syntax
 * character (see syntax()) or is white space throws a RangeError naming
 * it, with `code` "invalid letter" and `letter` the key.
 */
export declare function compileDictionary(dictionary: Dictionary | CompiledDictionary): CompiledDictionary;

export interface LearnOptions {
  /**
   * The pieces a learned pattern recombines: "runs" (each run of vowels
   * and of the rest on its own, which suits lists of real names),
   * "syllables", "syllablesAndEndings" (closest to the samples), or
   * "auto" (the default), chosen by measuring on the samples.
   */
  units?: 'auto' | 'runs' | 'syllables' | 'syllablesAndEndings';
  /** Names of more vowel runs than this are kept whole. Default 8. */
  maxSyllables?: number;
}

/**
 * A pattern learned from sample names: it makes every one of them exactly
 * (canMake is true for each) and new names in their style. Its `source` is
 * the learned pattern and its `dictionary` the learned letters, none of
 * them a built-in letter. An empty list, an empty name or one with a
 * control character throws a RangeError (`code` "no names" or "invalid
 * text", `index` the name at fault).
 */
export declare function learn(names: readonly string[], options?: LearnOptions): Pattern;

declare const skelwy: {
  learn: typeof learn;
  compileDictionary: typeof compileDictionary;
  CompiledDictionary: typeof CompiledDictionary;
  init: typeof init;
  compile: typeof compile;
  templates: typeof templates;
  findTemplate: typeof findTemplate;
  symbols: typeof symbols;
  syntax: typeof syntax;
  builtinDictionary: typeof builtinDictionary;
  version: typeof version;
  Random: typeof Random;
  Pattern: typeof Pattern;
  PatternError: typeof PatternError;
  WorkLimitError: typeof WorkLimitError;
};

/** Every export, as one object: `import skelwy from 'skelwy'`. */
export default skelwy;
