// The page's text helpers, without a browser: the cases the browser tests
// do not reach.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { csv, json, lines, rollTable } from '../src/export.js';
import { formatFragment, parseCount, parseFragment, parseSeed, roughly } from '../src/text.js';

test('seeds are 64-bit unsigned decimals, kept exactly', () => {
  const cases = [
    ['0', '0'],
    [' 007 ', '7'],
    ['18446744073709551615', '18446744073709551615'],
    ['18446744073709551616', null],
    ['-1', null],
    ['1e3', null],
    ['0x10', null],
    ['', null],
  ];
  for (const [text, want] of cases) assert.equal(parseSeed(text), want, JSON.stringify(text));
});

test('counts run from 1 to 1,000,000', () => {
  const cases = [['1', 1], ['1000000', 1000000], ['0', null], ['1000001', null], ['2.5', null], ['1e6', null], ['', null]];
  for (const [text, want] of cases) assert.equal(parseCount(text), want, JSON.stringify(text));
});

test('the fragment gives back every pattern and letters, and says what it could not read', () => {
  const letters = { Q: ['foo', 'b&r', ''], s: ['x'], '\u{1D51E}': ['%'] };
  for (const pattern of ['a&b=c', ' 100% +x# ', 'é\u{1D51E}<v|(dim)>', '']) {
    const state = { pattern, count: 12, seed: '18446744073709551615' };
    const back = parseFragment(formatFragment(state));
    assert.deepEqual(back, { ...state, count: '12' });
    assert.deepEqual(back.problems, []);
    assert.deepEqual(parseFragment(formatFragment({ ...state, letters })), { ...state, count: '12', letters });
    assert.deepEqual(parseFragment(formatFragment({ ...state, collapse: false })), { ...state, count: '12', collapse: false });
  }
  // An old link, and the letters of none.
  assert.equal(formatFragment({ pattern: 's', count: 1, seed: '1', letters: {}, collapse: true }), '#pattern=s&count=1&seed=1');
  // What does not decode stays as written, the rest of it decoded; what
  // cannot be used is left out; each is said.
  const cases = [
    ['#pattern=%E0%A4%A&count=5&other=1&seed=9', { pattern: '%E0%A4%A', count: '5', seed: '9' }, ['pattern', 'other']],
    ['#pattern=a%28b%E0%A4&seed=9', { pattern: 'a(b%E0%A4', seed: '9' }, ['pattern']],
    ['#template=Pokemon&count', { template: 'Pokemon' }, ['count']],
    ['#pattern=s&letters=%7B%22Q%22%3A1%7D', { pattern: 's' }, ['letters']],
    ['#pattern=s&letters=%5B%5D', { pattern: 's' }, ['letters']],
    ['#pattern=s&collapse=no', { pattern: 's' }, ['collapse']],
  ];
  for (const [hash, want, problems] of cases) {
    const got = parseFragment(hash);
    assert.deepEqual(got, want, hash);
    assert.equal(got.problems.length, problems.length, `${hash}: ${got.problems}`);
    problems.forEach((p, i) => assert.match(got.problems[i], new RegExp(p), hash));
  }
  // A lone surrogate cannot be percent-encoded: it goes as U+FFFD.
  const { pattern } = parseFragment(formatFragment({ pattern: 'a\uD800b\uDC00', count: 1, seed: '1' }));
  assert.equal(pattern, 'a\uFFFDb\uFFFD');
});

test('figures read at a glance', () => {
  const figures = [[999999, '999,999'], [1e6, '1 million'], [2345678, '2.3 million'], [9.99e11, '1 trillion'], [3.1e18, '3.1 quintillion']];
  for (const [n, want] of figures) assert.equal(roughly(n), want, String(n));
});

test('exports: CSV quotes what needs it, JSON is an array of the names, dice tables number their rows', () => {
  const names = ['Plain', 'a,b', 'say "hi"', ' lead', 'two\nlines', '', 'é\u{1D51E}'];
  assert.equal(csv(names), 'Plain\r\n"a,b"\r\n"say ""hi"""\r\n" lead"\r\n"two\nlines"\r\n""\r\né\u{1D51E}\r\n');
  assert.deepEqual(JSON.parse(json(names)), names);
  assert.equal(lines(['a', 'b']), 'a\nb\n');
  const many = Array.from({ length: 120 }, (_, i) => `n${i}`);
  const d20 = rollTable(many, 20).split('\n');
  assert.deepEqual(d20.slice(0, 3), ['d20', ' 1  n0', ' 2  n1']);
  assert.equal(d20[20], '20  n19');
  assert.equal(d20.length, 22); // the heading, 20 rows, and the final line break
  const d100 = rollTable(many, 100).split('\n');
  assert.deepEqual([d100[1], d100[100]], ['  1  n0', '100  n99']);
  assert.equal(rollTable(many.slice(0, 19), 20), null);
});
