// The Explain view and the pattern field's colours: the parts the page
// splits a pattern into are held to the engine's own counts, and the view
// and the field point at each other.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { formatFragment } from '../src/text.js';
import { patternField, session, settled, typePattern } from './session.mjs';

const s = session();
let p;

async function explain(pattern) {
  await typePattern(p, pattern);
  const parts = await p.locator('#parts > li').evaluateAll((items) =>
    items.map((li) => ({
      source: li.querySelector('.pick code')?.textContent ?? null,
      ways: li.dataset.ways === undefined ? null : Number(li.dataset.ways),
      alternatives: [...li.querySelectorAll('.alternatives > li')].map((a) => Number(a.dataset.ways)),
      text: li.textContent,
    })),
  );
  const summary = p.locator('#explain-summary');
  return { parts, ways: Number(await summary.getAttribute('data-ways')), summary: await summary.textContent() };
}

test('the parts agree with the engine: their ways multiply to the pattern\'s, alternatives add up', async () => {
  p = await s.open(formatFragment({ pattern: 'sv', count: 20, seed: '1' }));
  const templates = await p.locator('#template option').evaluateAll((os) =>
    os.filter((o) => o.value !== '').map((o) => o.textContent),
  );
  const patterns = [];
  for (const name of templates) {
    await p.getByLabel('Template').selectOption({ label: name });
    await settled(p);
    patterns.push(await patternField(p).inputValue());
  }
  await p.getByRole('tab', { name: 'Explain' }).click();
  await settled(p);
  patterns.push(
    // Wrappers, blanks, empty groups and alternatives, nesting, literal
    // letters, and letters that are symbols only outside literal groups.
    '!~s a!b ~(x|)',
    ' <c|v|>(s<v|!d>)x ',
    '(a(b|<c|(d|)>)|e)~',
    'a!~B(i)<<i>|m>M!',
    'é\u{1D51E}s(v)',
    '()<>',
  );
  for (const pattern of patterns) {
    const { parts, ways } = await explain(pattern);
    const what = JSON.stringify(pattern);
    assert.ok(parts.length > 0, what);
    // The parts cover the pattern: together they are its text, trimmed,
    // less the wrappers at its end.
    const body = parts.filter((x) => x.ways !== null && x.source !== null).map((x) => x.source).join('');
    assert.ok(pattern.trim().startsWith(body), `${what}: ${body}`);
    if (ways > Number.MAX_SAFE_INTEGER || parts.some((x) => x.source === null)) continue;
    const product = parts.filter((x) => x.ways !== null).reduce((n, x) => n * x.ways, 1);
    assert.equal(product, ways, what);
    for (const x of parts) {
      if (x.alternatives.length) assert.equal(x.alternatives.reduce((a, b) => a + b, 0), x.ways, `${what}: ${x.source}`);
    }
  }
});

test('each part says what it is, how many ways and names it has, and shows some', async () => {
  const { parts, summary } = await explain('!BVs<v|(dim)>');
  assert.deepEqual(parts.map((x) => x.source), ['!B', 'V', 's', '<v|(dim)>']);
  const { symbols } = await import('skelwy');
  const b = symbols().find((x) => x.letter === 'B').meaning;
  assert.ok(parts[0].text.startsWith(`!B symbol letter: ${b}; capitalised`), parts[0].text);
  assert.match(parts[0].text, /\d+ ways, \d+ distinct entries.*Such as [A-Z]/);
  assert.match(parts[3].text, /symbol group, one of 2 alternatives each time/);
  assert.deepEqual(parts[3].alternatives, [6, 1]);
  // Too many to count quickly: the range they surely lie in, each end
  // with its method, and no single guess.
  assert.match(summary, /^More than 100,000 distinct names were counted; at most 761,530 \(the parts' counts multiplied\)\. So between 100,001 and 761,530 distinct names, for sure/);
  assert.doesNotMatch(summary, /about|estimate/i);

  const exact = await explain('(a|b)(c|d)!');
  assert.equal(exact.summary, 'This pattern makes exactly 4 distinct names, from 4 ways through it.');
  assert.match(exact.parts.at(-1).text, /^! at the end: the whole name capitalised/);
  // A long pattern lists its first parts, and bounds its names by its ways.
  const long = await explain('sv'.repeat(40));
  assert.equal(long.parts.length, 61);
  assert.equal(long.parts.at(-1).text, '…and 20 more parts, not listed.');
  assert.match(long.summary, /it has more than 9 quadrillion ways through it/);
  // A million ways to one name, which the engine counts.
  const same = await explain('(a|a)'.repeat(20));
  assert.equal(same.summary, 'This pattern makes exactly 1 distinct name, from 1,048,576 ways through it.');
  // Too many to count quickly: what was counted (or what the two batches
  // of draws found, when more), and a bound.
  const runs = await explain('(a|b)'.repeat(40));
  assert.match(
    runs.summary,
    /^(More than 100,000 distinct names were counted|Two batches of 10,000 draws found [\d,]+ distinct names between them); at most 1\.1 trillion \(the parts' counts multiplied\)\. So between [\d,]+ and 1\.1 trillion distinct names, for sure/,
  );
  // Past what the page can count in ways: a lower bound alone.
  const many = await explain('BVCs'.repeat(4));
  assert.match(
    many.summary,
    /^(Two batches of 10,000 draws found|Too many ways to count every name;) [\d,]+ distinct names.*; it has more than 9 quadrillion ways through it\. So at least [\d,]+ distinct names, with no upper bound known/,
  );
});

test('a part picked in the view is marked in the field, and the caret marks its part', async () => {
  await explain('!BVs<v|(dim)>');
  await p.locator('#parts > li').nth(3).locator('.pick').click();
  const selection = await patternField(p).evaluate((el) => [el.selectionStart, el.selectionEnd]);
  assert.deepEqual(selection, [4, 13]);
  assert.equal(await p.locator('#pattern-colours .picked').evaluateAll((xs) => xs.map((x) => x.textContent).join('')), '<v|(dim)>');
  await patternField(p).evaluate((el) => el.setSelectionRange(2, 2));
  await p.waitForFunction(() => document.querySelector('#parts > li[aria-current="true"]'));
  assert.equal(await p.locator('#parts > li[aria-current="true"] .pick code').textContent(), 'V');
});

test('the field colours each kind of character, and names the bracket matching the caret\'s', async () => {
  await p.getByRole('tab', { name: 'List' }).click();
  await typePattern(p, '!s(a|<v>)~');
  const spans = await p.locator('#pattern-colours span').evaluateAll((xs) =>
    xs.map((x) => [x.textContent, x.className.split(' ')[0]]),
  );
  assert.deepEqual(spans, [
    ['!', 't-wrap'], ['s', 't-symbol'], ['(', 't-open'], ['a', 't-literal'], ['|', 't-bar'],
    ['<', 't-open'], ['v', 't-symbol'], ['>', 't-close'], [')', 't-close'], ['~', 't-wrap'],
  ]);
  // The layer's text is the field's, character for character, so the
  // colours sit under the characters they belong to.
  assert.equal(
    await p.locator('#pattern-colours').evaluate((e) => e.textContent.replace(/\u200b$/, '')),
    '!s(a|<v>)~',
  );
  await patternField(p).evaluate((el) => {
    el.focus();
    el.setSelectionRange(3, 3);
  });
  await p.waitForFunction(() => document.querySelectorAll('#pattern-colours .matched').length === 2);
  assert.equal(
    await p.locator('#bracket-note').textContent(),
    'The ( at character 3 is closed by the ) at character 9.',
  );
  await typePattern(p, 'a)(b');
  assert.deepEqual(await p.locator('#pattern-colours .bad').allTextContents(), [')', '(']);
});

test('the reference\'s examples load into the field', async () => {
  const examples = p.locator('.reference button.example');
  assert.ok((await examples.count()) >= 15);
  await p.locator('details:has(> summary:text-is("Alternatives")) > summary').click();
  const example = p.locator('.reference button.example', { hasText: '(foo|bar)' }).first();
  await example.click();
  assert.equal(await settled(p), 'done');
  assert.equal(await patternField(p).inputValue(), '(foo|bar)');
  assert.deepEqual((await p.locator('#names > li').allTextContents()).sort(), ['bar', 'foo']);
});

test('"Count exactly" counts in a worker of its own and says the figure, or how far it got', async () => {
  const skelwy = await import('skelwy');
  const exactly = async (pattern) => {
    await typePattern(p, pattern);
    await p.getByRole('tab', { name: 'Explain' }).click();
    await settled(p);
    const button = p.getByRole('button', { name: 'Count exactly' });
    await button.click();
    // Counting: Stop ends it, and the names stay usable meanwhile.
    assert.equal(await button.isDisabled(), true);
    await p.waitForFunction(() => !/^Counting/.test(document.getElementById('exact-result').textContent), null, { timeout: 120000 });
    assert.equal(await p.getByRole('button', { name: 'Stop' }).isDisabled(), true);
    return p.locator('#exact-result').textContent();
  };
  // Past what the quick count counts, within the bound: the engine's figure.
  const pattern = '(b|c|d|f|g|k|l|m|n|p)(a|e|i|o|u)'.repeat(3);
  const { count, bound } = skelwy.compile(pattern, { collapse: true }).countNames(5_000_000);
  assert.equal(bound, 'exact');
  assert.ok(count > 100_000);
  assert.equal(await exactly(pattern), `Exactly ${count.toLocaleString('en')} distinct names.`);
  // Edited, the figure is gone with the names it was for.
  await typePattern(p, `${pattern}s`);
  assert.equal(await p.locator('#exact-result').textContent(), '');
  // A template's name stands for the template; its names are counted by
  // structure, not one by one.
  assert.equal(await exactly('JapaneseNamesDiverse'), 'Exactly 31,507,200 distinct names.');
  // More than the count may reach: said as such.
  assert.equal(await exactly('s'.repeat(12)), 'More than 100,000,000 distinct names: the count stops at that many.');
  await p.getByRole('tab', { name: 'List' }).click();
});
