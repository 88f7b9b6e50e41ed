// The package's errors, in words a JavaScript user can act on, with the
// engine's code beside them.

// What a value of the wrong kind is, for a TypeError.
export function describe(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  return typeof value === 'object' ? 'an object' : typeof value;
}

/**
 * A compile error: its message in words, with the engine's code and the
 * text the command line shows for it beside them.
 */
export class PatternError extends Error {
  constructor(text, code, position, openBracket = null, index = null, reason = text) {
    super(reason);
    this.name = 'PatternError';
    this.text = text;
    this.code = code;
    this.position = position;
    this.openBracket = openBracket;
    this.index = index;
    this.reason = reason;
  }
}

// The engine trims White_Space from both ends of a pattern before it
// reads it, and counts positions in the UTF-8 of what is left.
const LEADING_WHITE_SPACE = /^[\t-\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]*/;

// The index in `pattern` of the character at byte `position` of the
// trimmed pattern's UTF-8.
function indexOfByte(pattern, position) {
  let i = LEADING_WHITE_SPACE.exec(pattern)[0].length;
  for (let bytes = 0; bytes < position && i < pattern.length; ) {
    const codePoint = pattern.codePointAt(i);
    bytes += codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
    i += codePoint < 0x10000 ? 1 : 2;
  }
  return i;
}

// The brackets of each kind of group, and the bar between alternatives,
// as the engine's syntax table gives them (its entries' roles).
function marks(syntax) {
  const of = (role) => syntax.find((s) => s.role === role).character;
  return {
    literal: [of('openLiteral'), of('closeLiteral')],
    symbols: [of('openSymbols'), of('closeSymbols')],
    split: of('split'),
  };
}

// A compile error in words a reader can act on, with the index of the
// character at fault in the pattern as given; `syntax` is the engine's
// syntax table.
export function patternError(pattern, { code, text, position, openBracket }, syntax) {
  const at = position ?? openBracket;
  const index = at === null ? null : indexOfByte(pattern, at);
  const ch = index === null ? '' : String.fromCodePoint(pattern.codePointAt(index));
  const the = `the ${JSON.stringify(ch)} at index ${index}`;
  const { literal, symbols, split } = marks(syntax);
  const [other] = [literal, symbols].filter((pair) => pair.includes(ch)).map(([open, close]) => (ch === open ? close : open));
  const quoted = (mark) => JSON.stringify(mark);
  let reason;
  if (code === 'empty stack') {
    reason = index === null ? 'the pattern is empty' : `${the} closes a group that is not open: remove it, or open the group with ${quoted(other)} before it`;
  } else if (code === 'invalid split') {
    const example = ([open, close]) => `${open}a${split}b${close}`;
    reason = `${the} is outside every group: alternatives go inside a group, as in ${example(literal)} or ${example(symbols)}`;
  } else if (code === 'unbalanced group' && openBracket !== null) {
    reason = `${the} opens a group that is never closed: add ${quoted(other)} where it ends`;
  } else if (code === 'unbalanced group') {
    // A closing bracket of one kind where a group of the other is open.
    const [open, close] = ch === literal[1] ? symbols : literal;
    reason = `${the} closes a group opened with ${quoted(open)}: close it with ${quoted(close)}`;
  } else {
    reason = text;
  }
  return new PatternError(text, code, position, openBracket, index, reason);
}

/**
 * A draw that would take more work than its pattern's drawWorkLimit. From
 * drawMany() and distinctNames(), `names` holds what the draws before it
 * gave; the batch stopped there.
 */
export class WorkLimitError extends Error {
  constructor(names) {
    super('work limit');
    this.name = 'WorkLimitError';
    this.code = 'work limit';
    if (names) this.names = names;
  }
}
