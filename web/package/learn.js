// Patterns learned from sample names.
import { engine, run } from './load.js';
import { madeDictionary } from './dictionaries.js';
import { describe } from './errors.js';
import { compile } from './pattern.js';
import { checkText, ensureRoom, utf8Length } from './text.js';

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
  return compile(result.pattern, { dictionary: madeDictionary(result.dictionary) });
}
