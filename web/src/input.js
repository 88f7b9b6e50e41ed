// The input a run draws for: the pattern, draws and seed as typed, each
// checked, with the letters in use and the choice to shorten runs of a
// letter.
import { $ } from './dom.js';
import { MAX_COUNT, MAX_SEED, parseCount, parseSeed } from './text.js';

export const sameInput = (a, b) =>
  a &&
  b &&
  a.pattern === b.pattern &&
  a.count === b.count &&
  a.seed === b.seed &&
  a.collapse === b.collapse &&
  JSON.stringify(a.letters) === JSON.stringify(b.letters);

function fieldError(field, note, help, text) {
  field.setAttribute('aria-invalid', String(Boolean(text)));
  note.hidden = !text;
  note.textContent = text || '';
  field.setAttribute('aria-describedby', text ? `${help} ${note.id}` : help);
}

export class InputFields {
  // `letters`: the Letters view, whose edits are part of the input.
  constructor(letters) {
    this.letters = letters;
    this.pattern = $('pattern');
    this.count = $('count');
    this.countError = $('count-error');
    this.seed = $('seed');
    this.seedError = $('seed-error');
    this.collapse = $('collapse');
  }

  // The input, each field checked and its error shown: { input } or
  // { problems }.
  read() {
    const count = parseCount(this.count.value);
    const seed = parseSeed(this.seed.value);
    const problems = [];
    fieldError(this.count, this.countError, 'count-help', count === null && `Draws must be a whole number from 1 to ${MAX_COUNT.toLocaleString('en')}.`);
    fieldError(this.seed, this.seedError, 'seed-help', seed === null && `The seed must be a whole number from 0 to ${MAX_SEED}.`);
    if (count === null) problems.push(this.countError.textContent);
    if (seed === null) problems.push(this.seedError.textContent);
    return problems.length ? { problems } : { input: this.inputOf(count, seed) };
  }

  // The same, with nothing shown: { input }, null when a field is wrong.
  readQuietly() {
    const count = parseCount(this.count.value);
    const seed = parseSeed(this.seed.value);
    return { input: count === null || seed === null ? null : this.inputOf(count, seed) };
  }

  // With the letters in use: their edits, as a link carries them.
  inputOf(count, seed) {
    const edits = this.letters.edits;
    return {
      pattern: this.pattern.value,
      count,
      seed,
      letters: Object.keys(edits).length ? structuredClone(edits) : null,
      collapse: this.collapse.checked,
    };
  }

  // The fields' text: { pattern, count, seed, collapse }.
  get values() {
    return { pattern: this.pattern.value, count: this.count.value, seed: this.seed.value, collapse: this.collapse.checked };
  }

  set values({ pattern, count, seed, collapse }) {
    this.pattern.value = pattern;
    this.count.value = count;
    this.seed.value = seed;
    this.collapse.checked = collapse;
  }
}
