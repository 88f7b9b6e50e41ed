// The page's text helpers, without a browser: the cases the browser tests
// do not reach.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { estimateNames, formatFragment, parseCount, parseFragment, parseSeed, roughly } from '../src/text.js';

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

test('counts run from 1 to 10,000', () => {
  const cases = [['1', 1], ['10000', 10000], ['0', null], ['10001', null], ['2.5', null], ['', null]];
  for (const [text, want] of cases) assert.equal(parseCount(text), want, JSON.stringify(text));
});

test('the fragment gives back every pattern, and keeps the parts that decode', () => {
  for (const pattern of ['a&b=c', ' 100% +x# ', 'é\u{1D51E}<v|(dim)>', '']) {
    const state = { pattern, count: 12, seed: '18446744073709551615' };
    assert.deepEqual(parseFragment(formatFragment(state)), { ...state, count: '12' });
  }
  assert.deepEqual(parseFragment('#pattern=%E0%A4%A&count=5&other=1&seed=9'), { count: '5', seed: '9' });
  // A lone surrogate cannot be percent-encoded: it goes as U+FFFD.
  const { pattern } = parseFragment(formatFragment({ pattern: 'a\uD800b\uDC00', count: 1, seed: '1' }));
  assert.equal(pattern, 'a\uFFFDb\uFFFD');
});

test('figures read at a glance, and the estimate from two batches of draws', () => {
  const figures = [[999999, '999,999'], [1e6, '1 million'], [2345678, '2.3 million'], [9.99e11, '1 trillion'], [3.1e18, '3.1 quintillion']];
  for (const [n, want] of figures) assert.equal(roughly(n), want, String(n));
  // Every name in both batches: there are no more than were drawn.
  assert.deepEqual(estimateNames({ first: 50, second: 50, shared: 50 }), { about: 50 });
  // Half the second batch seen before: about twice a batch.
  assert.equal(Math.round(estimateNames({ first: 1000, second: 1000, shared: 500 }).about), 1999);
  // Nothing shared: more than their product is all it says.
  assert.deepEqual(estimateNames({ first: 10000, second: 10000, shared: 0 }), { atLeast: 1e8 });
});
