// The pattern split into what each character does, for the editor's colours
// and bracket matching and for the Explain view's parts. What a part means
// (its ways, its names) is always asked of the engine; this only says where
// the parts begin and end, and the browser tests hold those boundaries to
// the engine's counts.

// A character of the Unicode White_Space set, which the engine trims from
// both ends of a pattern before compiling: its error positions count from
// the first byte left. (JS's \s differs: it has U+FEFF and lacks U+0085.)
export const WHITE_SPACE = /[\t\n\v\f\r \x85\xa0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]/;

// The symbol letters are the engine's; the page passes their list in. So
// are the syntax characters: the engine's table (the package's syntax())
// gives each one's role, which names it here.
const GROUP_MARKS = ['openLiteral', 'openSymbols', 'closeLiteral', 'closeSymbols', 'split'];

// What each syntax character does, once the table is set: the characters
// by role, brackets by their pairs, the wrappers (every role that marks no
// group, so a wrapper the engine adds is one here too) and the engine's
// words for each character.
export const syntax = { roles: {}, open: {}, close: {}, wrappers: '', split: '', roleOf: {}, meanings: {} };

export function setSyntax(table) {
  const c = Object.fromEntries(table.map(({ character, role }) => [role, character]));
  const missing = GROUP_MARKS.filter((role) => !(role in c));
  if (missing.length) throw new Error(`the engine's syntax table has no ${missing.join(', ')}`);
  syntax.roles = c;
  syntax.open = { [c.openLiteral]: c.closeLiteral, [c.openSymbols]: c.closeSymbols };
  syntax.close = { [c.closeLiteral]: c.openLiteral, [c.closeSymbols]: c.openSymbols };
  syntax.wrappers = table.filter(({ role }) => !GROUP_MARKS.includes(role)).map(({ character }) => character).join('');
  syntax.split = c.split;
  syntax.literal = c.openLiteral;
  syntax.roleOf = Object.fromEntries(table.map(({ character, role }) => [character, role]));
  syntax.meanings = Object.fromEntries(table.map(({ character, meaning }) => [character, meaning]));
}

function ready() {
  if (!syntax.split) throw new Error('tokens: the engine\'s syntax table is not set (setSyntax)');
}

// Tokens: { kind, start, end, depth, match? }, in order, indexes into the JS
// string. Kinds: 'space' (trimmed), 'symbol', 'literal', 'open', 'close',
// 'bar', 'wrap'. A bracket's `match` is the index of the token that closes
// or opens it; an unmatched one has `bad: true`, as has a bar outside every
// group.
export function tokenize(pattern, letters) {
  ready();
  const { open: OPEN, close: CLOSE, wrappers: WRAPPERS } = syntax;
  const tokens = [];
  const stack = []; // indexes of open-bracket tokens
  const chars = [...pattern];
  let lead = 0;
  while (lead < chars.length && WHITE_SPACE.test(chars[lead])) lead++;
  let trail = chars.length;
  while (trail > lead && WHITE_SPACE.test(chars[trail - 1])) trail--;
  let at = 0;
  chars.forEach((ch, i) => {
    const start = at;
    at += ch.length;
    const token = { kind: 'literal', start, end: at, depth: stack.length };
    if (i < lead || i >= trail) token.kind = 'space';
    else if (ch in OPEN) {
      token.kind = 'open';
      token.bracket = ch;
      stack.push(tokens.length);
    } else if (ch in CLOSE) {
      token.kind = 'close';
      token.bracket = ch;
      const top = stack.length ? stack.at(-1) : -1;
      if (top >= 0 && tokens[top].bracket === CLOSE[ch]) {
        stack.pop();
        token.depth = stack.length;
        token.match = top;
        tokens[top].match = tokens.length;
      } else token.bad = true;
    } else if (ch === syntax.split) {
      token.kind = 'bar';
      if (!stack.length) token.bad = true;
    } else if (WRAPPERS.includes(ch)) token.kind = 'wrap';
    else if (letters.includes(ch) && (!stack.length || tokens[stack.at(-1)].bracket === syntax.roles.openSymbols)) {
      token.kind = 'symbol';
    }
    tokens.push(token);
  });
  for (const i of stack) tokens[i].bad = true;
  return tokens;
}

// The pattern's parts, as the Explain view lists them: each a run of
// wrappers and what they apply to (a symbol letter, a group, or a run of
// literal text), plus the wrappers at the end, which apply to the whole
// name. Each part says the text that compiles, on its own, to the same
// choices: { kind, start, end, text, source, wraps, letter?, alternatives? }.
// Null for a pattern with a bracket or bar out of place.
export function partsOf(pattern, letters) {
  const tokens = tokenize(pattern, letters);
  if (tokens.some((t) => t.bad)) return null;
  const parts = [];
  const whole = []; // the wrappers at the end
  let i = 0;
  // Only blanks at the ends are left out: a token's index in `body` is its
  // index in `tokens` less the blanks before the pattern.
  const body = tokens.filter((t) => t.kind !== 'space');
  const lead = tokens.findIndex((t) => t.kind !== 'space');
  while (i < body.length) {
    const first = i;
    while (i < body.length && body[i].kind === 'wrap') i++;
    const wraps = pattern.slice(body[first].start, body[i]?.start ?? body.at(-1).end);
    if (i === body.length) {
      whole.push({ start: body[first].start, end: body.at(-1).end, wraps });
      break;
    }
    const t = body[i];
    let part;
    if (t.kind === 'open') {
      const j = t.match - lead;
      part = { kind: 'group', bracket: t.bracket, alternatives: alternativesOf(pattern, body.slice(i, j + 1)) };
      i = j + 1;
    } else if (t.kind === 'symbol') {
      part = { kind: 'symbol', letter: pattern.slice(t.start, t.end) };
      i++;
    } else {
      // Literal text runs on up to the next wrapper, symbol or group; a
      // wrapper before it applies to its first character only.
      i++;
      if (first === i - 1) while (i < body.length && body[i].kind === 'literal') i++;
      part = { kind: 'literal' };
    }
    part.start = body[first].start;
    part.end = body[i - 1].end;
    part.wraps = wraps;
    const core = pattern.slice(body[first].start + wraps.length, part.end);
    part.source = pattern.slice(part.start, part.end);
    // Literal text alone is a pattern only inside a literal group: alone, a
    // blank at its ends would be trimmed.
    part.text = part.kind === 'literal' ? `${wraps}${syntax.literal}${core}${syntax.open[syntax.literal]}` : part.source;
    parts.push(part);
  }
  return { parts, whole: whole[0] ?? null };
}

// A group's alternatives: the text between its bars at its own depth, each
// with the group's brackets around it so that it compiles alone.
function alternativesOf(pattern, group) {
  const open = group[0];
  const close = group.at(-1);
  const bounds = [open.end];
  for (const t of group) if (t.kind === 'bar' && t.depth === open.depth + 1) bounds.push(t.start, t.end);
  bounds.push(close.start);
  const out = [];
  for (let k = 0; k < bounds.length; k += 2) {
    const source = pattern.slice(bounds[k], bounds[k + 1]);
    out.push({ start: bounds[k], end: bounds[k + 1], source, text: `${open.bracket}${source}${syntax.open[open.bracket]}` });
  }
  return out;
}
