// The page's text helpers, without a browser: the cases the browser tests
// do not reach.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { formatFragment, parseCount, parseFragment, parseSeed } from '../src/text.js';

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
