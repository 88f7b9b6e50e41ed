// What the engine has built in: its templates, symbol letters, syntax
// characters and letters' texts.
import { builtins, engine, ensureEngine, run } from './load.js';
import { checkText } from './text.js';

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

/** The built-in symbol letters with what they mean, in the engine's order. */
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
