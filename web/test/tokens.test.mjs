// The pattern's parts as the Explain view lists them, without a browser:
// what each wrapper applies to, where literal text ends, and which bars
// split which group. (The browser tests hold the same parts to the
// engine's counts.)
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { symbols, syntax } from 'skelwy';

import { partsOf, setSyntax, tokenize } from '../src/tokens.js';

// The engine's own letters and syntax characters, from the package.
const LETTERS = symbols().map((s) => s.letter);
setSyntax(syntax());

test('parts: wrappers take the next letter or group, literal text runs to the next symbol', () => {
  const cases = [
    ['!BVs<v|(dim)>', ['!B', 'V', 's', '<v|(dim)>'], null],
    ['a!bc~s', ['a', '!b', 'c', '~s'], null],
    ['  s s  ', ['s', ' ', 's'], null],
    ['sv!', ['s', 'v'], '!'],
    ['(a(b|c)|<s>)!~', ['(a(b|c)|<s>)'], '!~'],
    ['xyz', ['xyz'], null],
  ];
  for (const [pattern, sources, whole] of cases) {
    const split = partsOf(pattern, LETTERS);
    assert.deepEqual(split.parts.map((p) => p.source), sources, pattern);
    assert.equal(split.whole?.wraps ?? null, whole, pattern);
  }
  // Literal text compiles alone inside a literal group, so that its blanks
  // stay; a wrapper stays in front.
  assert.deepEqual(partsOf('s !a', LETTERS).parts.map((p) => p.text), ['s', '( )', '!(a)']);
  // Only the group's own bars split it; each alternative in its brackets.
  const [group] = partsOf('<a|(b|c)|>', LETTERS).parts;
  assert.deepEqual(group.alternatives.map((a) => a.text), ['<a>', '<(b|c)>', '<>']);
});

test('tokens: symbols only outside literal groups; misplaced brackets and bars are marked', () => {
  const kinds = (p) => tokenize(p, LETTERS).map((t) => t.kind[0]).join('');
  assert.equal(kinds('s(s<s>)'), 'soloscc');
  const bad = (p) => tokenize(p, LETTERS).filter((t) => t.bad).map((t) => t.start);
  assert.deepEqual(bad('a)(b'), [1, 2]);
  assert.deepEqual(bad('(a>'), [0, 2]);
  assert.deepEqual(bad('a|b'), [1]);
  assert.equal(partsOf('a|b', LETTERS), null);
});

test('syntax characters are known by their role in the engine\'s table, not by their place in it', async () => {
  const { wrapsText } = await import('../src/explain.js');
  const table = syntax();
  const kinds = (p) => tokenize(p, LETTERS).map((t) => t.kind[0]).join('');
  try {
    setSyntax([...table].reverse());
    assert.equal(kinds('!s(s|<s>)~'), 'wsolbosccw');
    assert.equal(partsOf('(a|b)!', LETTERS).whole.wraps, '!');
    // A wrapper the page has never heard of: any role that marks no group
    // is one, explained in the table's words.
    setSyntax([...table, { character: '^', role: 'upper', meaning: 'upper-case the component it applies to' }]);
    assert.equal(kinds('^s!v'), 'wsws');
    assert.deepEqual(partsOf('^s', LETTERS).parts.map((p) => p.wraps), ['^']);
    assert.equal(wrapsText('!^~'), 'capitalised, then upper-case the component it applies to, then reversed');
    // Without a bracket's role the pattern cannot be read at all.
    assert.throws(() => setSyntax(table.filter((s) => s.role !== 'closeSymbols')), /closeSymbols/);
  } finally {
    setSyntax(table);
  }
});
