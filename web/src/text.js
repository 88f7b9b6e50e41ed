// The page's text handling that needs no DOM: the URL fragment, seeds and
// counts as typed, and error positions. Shared by the page and its tests.

// The brackets and the bar in error words are the engine's, as tokens.js
// has them from its syntax table; so is the white space a pattern is
// trimmed of.
import { WHITE_SPACE, syntax } from './tokens.js';

export const MAX_SEED = (1n << 64n) - 1n;
export const MAX_COUNT = 1_000_000;

const LEADING_SPACE = new RegExp(`^${WHITE_SPACE.source}*`);

// `#pattern=<percent-encoded>&count=<n>&seed=<n>`, with `&letters=<JSON>`
// when the link brings letters of its own, or `#template=<name>`. Each part
// is decoded on its own, and what cannot be read is listed in `problems`
// (in words) rather than losing the rest: a broken escape stays as it was
// written, the rest of its part decoded.
const KEYS = ['pattern', 'count', 'seed', 'letters', 'template', 'collapse'];

export function parseFragment(hash) {
  const out = {};
  const problems = [];
  for (const part of hash.replace(/^#/, '').split('&')) {
    if (part === '') continue;
    const eq = part.indexOf('=');
    const key = eq < 0 ? part : part.slice(0, eq);
    if (!KEYS.includes(key)) {
      problems.push(`an unknown part “${leniently(key).slice(0, 40)}” was left out`);
      continue;
    }
    if (eq < 0) {
      problems.push(`its ${key} has no value`);
      continue;
    }
    const { text, broken } = decode(part.slice(eq + 1));
    if (broken) problems.push(`its ${key} has a broken %-escape, kept as written`);
    if (key === 'letters') {
      const letters = parseLetters(text);
      if (letters) out.letters = letters;
      else problems.push('its letters could not be read and were left out');
    } else if (key === 'collapse') {
      if (text === '0') out.collapse = false;
      else problems.push(`its collapse (“${text.slice(0, 20)}”) is not 0, so runs of a letter are shortened`);
    } else out[key] = text;
  }
  Object.defineProperty(out, 'problems', { value: problems, enumerable: false });
  return out;
}

// Decodes each run of %-escapes on its own: a run that is not UTF-8 stays
// as written.
function decode(text) {
  let broken = false;
  const decoded = text.replace(/(?:%[0-9A-Fa-f]{2})+|%/g, (run) => {
    try {
      return decodeURIComponent(run);
    } catch {
      broken = true;
      return run;
    }
  });
  return { text: decoded, broken };
}

const leniently = (text) => decode(text).text;

// Letters as a link holds them: {letter: [entries]}, the letters that
// differ from the built-in ones. Null when it is not such an object.
function parseLetters(text) {
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const out = {};
  for (const [letter, entries] of Object.entries(value)) {
    if (!Array.isArray(entries) || !entries.every((e) => typeof e === 'string')) return null;
    out[letter] = entries;
  }
  return out;
}

// A link without `letters` or `collapse` is one from before them, and
// opens as it did.
export function formatFragment({ pattern, count, seed, letters, collapse = true }) {
  const own = letters && Object.keys(letters).length ? `&letters=${encodeURIComponent(wellFormed(JSON.stringify(letters)))}` : '';
  const runs = collapse ? '' : '&collapse=0';
  return `#pattern=${encodeURIComponent(wellFormed(pattern))}&count=${count}&seed=${seed}${own}${runs}`;
}

// The text with each lone surrogate replaced by U+FFFD, as TextEncoder does;
// such text cannot be percent-encoded, nor reach the engine unchanged.
export function wellFormed(text) {
  return text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD');
}

// A seed as typed: decimal digits for a 64-bit unsigned number, kept as its
// canonical decimal text (the engine parses it exactly), or null.
export function parseSeed(text) {
  const t = text.trim();
  if (!/^[0-9]{1,20}$/.test(t)) return null;
  const n = BigInt(t);
  return n <= MAX_SEED ? n.toString() : null;
}

export function parseCount(text) {
  const t = text.trim();
  if (!/^[0-9]{1,7}$/.test(t)) return null;
  const n = Number(t);
  return n >= 1 && n <= MAX_COUNT ? n : null;
}

export function randomSeed() {
  const words = new BigUint64Array(1);
  crypto.getRandomValues(words);
  return words[0].toString();
}

// The engine's position is a byte offset into the UTF-8 of the trimmed
// pattern; the page marks characters of the JS string as typed. Returns the
// UTF-16 range [start, end) of the character at that byte, or null.
export function markRange(pattern, bytePosition) {
  if (bytePosition === null || bytePosition === undefined) return null;
  const lead = LEADING_SPACE.exec(pattern)[0].length;
  let bytes = 0;
  for (let i = lead; i < pattern.length; ) {
    const cp = pattern.codePointAt(i);
    const units = cp > 0xffff ? 2 : 1;
    if (bytes === bytePosition) return { start: i, end: i + units };
    // A lone surrogate reaches the engine as U+FFFD, three bytes.
    bytes += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    if (bytes > bytePosition) return { start: i, end: i + units };
    i += units;
  }
  return null;
}

// The character at UTF-16 index `index`, counted from 1 as a person counts
// (a pair of surrogates is one character).
export const characterAt = (text, index) => [...text.slice(0, index)].length + 1;

// "1 name", "1,600 names".
export function countOf(n, word) {
  return `${n.toLocaleString('en')} ${word}${n === 1 ? '' : 's'}`;
}

// "8 distinct names", "more than 100,000 distinct names", "at least 1
// distinct name".
export function describeCount({ count, bound }) {
  // "More than 1" is plural.
  const phrase =
    bound === 'more than' ? `${count.toLocaleString('en')} distinct names` : countOf(count, 'distinct name');
  return bound === 'exact' ? phrase : `${bound} ${phrase}`;
}

// What went wrong, in a reader's words: the engine's cause, told apart by
// the character at fault, `ch`, the `character`-th of the pattern (or
// none).
export function errorWords(codeText, ch, character) {
  const the = ch ? `the ${ch} at character ${character}` : '';
  switch (codeText) {
    case 'empty stack':
      return ch ? `${the} closes no group: no group is open there.` : 'the pattern is empty.';
    case 'unbalanced group':
      if (ch in syntax.open) {
        return `${the} opens a group that is never closed: add ${syntax.open[ch]} where it should end.`;
      }
      if (ch in syntax.close) {
        const wanted = Object.keys(syntax.close).find((c) => c !== ch);
        return `${the} stands where the open group needs ${wanted}: a group is closed by its own kind of bracket.`;
      }
      return 'a group is left open, or closed by the wrong kind of bracket.';
    case 'invalid split': {
      const groups = Object.entries(syntax.open).map((pair) => pair.join(' '));
      return `${the || `a ${syntax.split}`} stands outside every group: alternatives go inside ${groups.join(' or ')}.`;
    }
    case 'work limit':
      return 'a name takes more work than a draw may (16 MiB): capitals nested around letters such as ß redo the whole text at every level.';
    default:
      return 'the engine does not accept it.';
  }
}

// "1,200", "about 3.4 million": a figure read at a glance.
export function roughly(n) {
  if (n < 1e6) return Math.round(n).toLocaleString('en');
  const units = [
    [1e18, 'quintillion'],
    [1e15, 'quadrillion'],
    [1e12, 'trillion'],
    [1e9, 'billion'],
    [1e6, 'million'],
  ];
  // Rounded first, so that 999.5 billion is "1 trillion".
  const r = Number(n.toPrecision(2));
  const [size, word] = units.find(([u]) => r >= u);
  return `${Number((r / size).toPrecision(2)).toLocaleString('en')} ${word}`;
}
