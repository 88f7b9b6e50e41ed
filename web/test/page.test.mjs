// The playground in headless Chromium: names, errors, links, stopping, copy
// and download, compared with the language and with what the C++ library
// draws (native_names, built by .ci/steps/50-web.sh).
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, afterEach, before, test } from 'node:test';

import { symbols } from 'skelwy';

import { formatFragment } from '../src/text.js';
import { launchChromium, serve } from './harness.mjs';
import { LONG, SHOTS, nativeNames, settled as settledOn } from './session.mjs';

let server;
let browser;
let page;
let problems = [];

// A page whose console errors, uncaught exceptions and failed or refused
// requests fail the test that caused them.
async function openPage(fragment = '') {
  const p = await browser.context.newPage();
  p.on('console', (m) => m.type() === 'error' && problems.push(`console: ${m.text()}`));
  p.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  p.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  p.on('response', (r) => r.status() >= 400 && problems.push(`HTTP ${r.status()}: ${r.url()}`));
  await p.goto(server.url + fragment);
  await settled(p);
  return p;
}

const settled = (p = page) => settledOn(p);

const field = (name) => page.getByLabel(name, { exact: true });
const shownNames = (p = page) =>
  p.getByRole('list', { name: 'Names' }).locator('li').allTextContents();
const fragmentOf = (p) => p.evaluate(() => decodeURIComponent(location.hash));

async function typePattern(pattern) {
  await field('Pattern').fill(pattern);
  return settled();
}

// As typePattern, code unit by code unit: the way to the page for a lone
// surrogate, which fill() would turn into U+FFFD on the way.
async function pastePattern(pattern) {
  const units = Array.from({ length: pattern.length }, (_, i) => pattern.charCodeAt(i));
  await field('Pattern').evaluate((el, u) => {
    el.value = String.fromCharCode(...u);
    el.dispatchEvent(new Event('input', { bubbles: true }));
  }, units);
  return settled();
}

before(async () => {
  mkdirSync(SHOTS, { recursive: true });
  server = await serve();
  browser = await launchChromium();
  await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], {
    origin: server.url.replace(/\/$/, ''),
  });
  page = await openPage();
});

afterEach(() => {
  const seen = problems;
  problems = [];
  assert.deepEqual(seen, [], 'console errors or failed requests');
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('names follow the pattern as it is typed', async () => {
  const cases = [
    { pattern: '(foo|bar)', names: ['bar', 'foo'], count: '2 distinct names' },
    { pattern: '(a|b)(c|d)', names: ['ac', 'ad', 'bc', 'bd'], count: '4 distinct names' },
    { pattern: '!(foo)', names: ['Foo'], count: '1 distinct name' },
    { pattern: '(a~(bc)d)', names: ['dcba'], count: '1 distinct name' },
    // A million ways to one name: where they meet, they are walked once.
    { pattern: '(a|a)'.repeat(20), names: ['a'], count: '1 distinct name' },
    // As deep as one command-line argument goes: no stack to overflow.
    { pattern: '(!a'.repeat(32765) + ')'.repeat(32765), names: ['Aa'], count: '1 distinct name' },
  ];
  await field('Draws').fill('200');
  for (const c of cases) {
    assert.equal(await typePattern(c.pattern), 'done', c.pattern);
    assert.deepEqual((await shownNames()).sort(), c.names, c.pattern);
    assert.equal(
      await page.locator('#name-count').textContent(),
      `The pattern can make ${c.count}.`,
    );
  }
});

test('a template puts its pattern into the field, and its names are the library\'s', async () => {
  await page.getByLabel('Template').selectOption({ label: 'Pokemon' });
  await settled();
  const pattern = await field('Pattern').inputValue();
  assert.equal(pattern, '<i|s>v(mon|chu|zard|rtle)');
  const names = await shownNames();
  assert.ok(names.length > 100, `${names.length} names`);
  for (const name of names) assert.match(name, /^[a-z]+(mon|chu|zard|rtle)$/);
  const seed = await field('Seed').inputValue();
  assert.deepEqual(names, nativeNames(pattern, await field('Draws').inputValue(), seed));
  // Edited, it is a pattern of one's own.
  await typePattern(`${pattern}s`);
  assert.equal(await page.getByLabel('Template').inputValue(), '');
});

test('a template\'s exact name, typed or in a link, is that template, and the menu shows what each makes', async () => {
  const pokemon = '<i|s>v(mon|chu|zard|rtle)';
  await field('Draws').fill('160');
  // Typed: its names, as the command line gives them for that name, and
  // the page says why.
  await typePattern('Pokemon');
  assert.deepEqual(await shownNames(), nativeNames(pokemon, 160, await field('Seed').inputValue()));
  assert.equal(await page.getByLabel('Template').inputValue(), await page.locator('#template option', { hasText: /^Pokemon$/ }).getAttribute('value'));
  assert.match(await page.locator('#pattern-help').textContent(), /The template Pokemon, as on the command line: <i\|s>v\(mon\|chu\|zard\|rtle\)/);
  // Not the exact name: a pattern like any other.
  await typePattern('pokemon');
  assert.equal(await page.getByLabel('Template').inputValue(), '');
  assert.doesNotMatch(await page.locator('#pattern-help').textContent(), /template/);
  // A link that names a template opens it; one that names none says so.
  const p = await openPage('#template=Pokemon&count=50&seed=3');
  assert.equal(await p.getByLabel('Pattern', { exact: true }).inputValue(), pokemon);
  assert.deepEqual(await shownNames(p), nativeNames(pokemon, 50, '3'));
  assert.equal(await p.locator('#link-note').isVisible(), false);
  await p.close();
  const none = await openPage('#template=Nosuch&count=5&seed=3');
  assert.match(await none.locator('#link-note').textContent(), /there is no template named “Nosuch”/);
  assert.equal(await none.getByLabel('Seed').inputValue(), '3');
  await none.close();
  // The menu: every template, each with samples of its own names.
  await page.getByText('Samples of each').click();
  const items = page.locator('#template-list li');
  const templates = await page.locator('#template option:not([value=""])').allTextContents();
  assert.equal(await items.count(), templates.length);
  for (let i = 0; i < templates.length; i++) {
    const samples = (await items.nth(i).locator('.samples').textContent()).split(', ');
    assert.ok(samples.length >= 2 && samples.length <= 3, `${templates[i]}: ${samples}`);
    assert.equal(await items.nth(i).getByRole('button').textContent(), templates[i]);
  }
  const row = items.filter({ has: page.getByRole('button', { name: 'Pokemon', exact: true }) });
  for (const name of (await row.locator('.samples').textContent()).split(', ')) assert.match(name, /(mon|chu|zard|rtle)$/);
  await row.getByRole('button').click();
  await settled();
  assert.equal(await field('Pattern').inputValue(), pokemon);
  assert.equal(await page.locator('#template-list').isVisible(), false);
});

test('a link the page cannot read in full says what it left out, and keeps the rest', async () => {
  const cases = [
    // A broken escape: the pattern kept as written, the rest used.
    { hash: '#pattern=s%E0%A4&count=7&seed=5', pattern: 's%E0%A4', count: '7', seed: '5', said: /its pattern has a broken %-escape, kept as written/ },
    { hash: '#pattern=sv&count=lots&seed=5', pattern: 'sv', count: '160', seed: '5', said: /its draws \(“lots”\) are not a whole number/ },
    { hash: '#pattern=sv&count=9&seed=-4&x=1', pattern: 'sv', count: '9', said: /its seed \(“-4”\) is not a whole number.*an unknown part “x” was left out|an unknown part “x” was left out.*its seed/ },
    { hash: '#pattern=Q&count=9&seed=5&letters=%7Bnope', pattern: 'Q', count: '9', seed: '5', said: /its letters could not be read/ },
  ];
  for (const c of cases) {
    const p = await openPage(c.hash);
    const note = p.locator('#link-note');
    assert.equal(await note.isVisible(), true, c.hash);
    assert.match(await note.textContent(), /^This link could not be read in full: /, c.hash);
    assert.match(await note.textContent(), c.said, c.hash);
    assert.equal(await p.getByLabel('Pattern', { exact: true }).inputValue(), c.pattern, c.hash);
    assert.equal(await p.getByLabel('Draws').inputValue(), c.count, c.hash);
    if (c.seed) assert.equal(await p.getByLabel('Seed').inputValue(), c.seed, c.hash);
    assert.deepEqual(await shownNames(p), nativeNames(c.pattern, c.count, await p.getByLabel('Seed').inputValue()), c.hash);
    await p.close();
  }
});

test('a bad pattern shows the error and marks where it is, the names before kept and marked', async () => {
  await typePattern('(foo|bar)');
  const before = await shownNames();
  const cases = [
    { pattern: 'a|b', text: 'pos: 1 error: invalid split', at: 1 },
    { pattern: '|', text: 'pos: 0 error: invalid split', at: 0 },
    { pattern: 'a)', text: 'pos: 1 error: empty stack', at: 1 },
    { pattern: '(a>', text: 'pos: 2 error: unbalanced group', at: 2 },
    { pattern: '<(a>)', text: 'pos: 3 error: unbalanced group', at: 3 },
    // A group left open: its bracket is marked.
    { pattern: '(ab', text: 'unbalanced group', at: 0 },
    { pattern: 'x(a)<b(c)', text: 'unbalanced group', at: 4 },
    // The engine's bracket is a byte offset; the page marks the character.
    { pattern: ' 日(a', text: 'unbalanced group', at: 2 },
    { pattern: '', text: 'empty stack', at: null },
    { pattern: '   ', text: 'empty stack', at: null },
    // Positions are bytes of the trimmed pattern; the page marks characters.
    { pattern: 'é)', text: 'pos: 2 error: empty stack', at: 1 },
    { pattern: '  a|b', text: 'pos: 1 error: invalid split', at: 3 },
    { pattern: '\u3000\u{1D51E}é|x', text: 'pos: 6 error: invalid split', at: 4, character: 4 },
    // A lone surrogate reaches the engine as U+FFFD, three bytes.
    { pattern: '\uD800)', text: 'pos: 3 error: empty stack', at: 1, paste: true },
  ];
  for (const c of cases) {
    const what = JSON.stringify(c.pattern);
    assert.equal(await (c.paste ? pastePattern : typePattern)(c.pattern), 'error', what);
    assert.equal(await page.locator('#error-text').textContent(), c.text, what);
    assert.match(await page.locator('#error-why').textContent(), /^That is: .*\.$/, what);
    assert.deepEqual(await shownNames(), before, what);
    assert.equal(await page.locator('#results').getAttribute('data-stale'), 'true', what);
    assert.equal(await field('Pattern').getAttribute('aria-invalid'), 'true', what);
    const where = page.locator('#error-where');
    if (c.at === null) {
      assert.equal(await where.isVisible(), false, what);
      continue;
    }
    assert.equal(await where.locator('mark').textContent(), c.pattern[c.at], what);
    // Counted in characters, not UTF-16 units.
    const character = c.character ?? c.at + 1;
    assert.match(await where.textContent(), new RegExp(`^At character ${character}: `), what);
    await where.click();
    const selected = await field('Pattern').evaluate((el) => [el.selectionStart, el.selectionEnd]);
    assert.deepEqual(selected, [c.at, c.at + 1], what);
  }
  await typePattern('s');
  assert.equal(await page.locator('#error').isVisible(), false);
});

test('a pattern past the draw work limit says so instead of showing names', async () => {
  // Capitalizers nested around ß case the whole text at every level: more
  // than the 16 MiB of work a draw may take.
  const pattern = `(a|b)${'(!ß'.repeat(6000)}${')'.repeat(6000)}`;
  const p = await openPage(formatFragment({ pattern, count: 2, seed: '1' }));
  assert.equal(await p.locator('#results').getAttribute('data-state'), 'error');
  assert.equal(await p.locator('#error-text').textContent(), 'work limit');
  assert.match(await p.locator('#error-why').textContent(), /^That is: a name takes more work than a draw may/);
  assert.equal(await p.locator('#error-where').isVisible(), false);
  assert.deepEqual(await shownNames(p), []);
  await p.close();
});

test('a link with pattern, count and seed gives the names the C++ library draws', async () => {
  const cases = [
    { pattern: '!BVs<v|(dim)>', count: 40, seed: '2024' },
    // Seeds past 2^53, which a JS number would round.
    { pattern: 'BVCs', count: 500, seed: '9007199254740993' },
    { pattern: 'sv s', count: 25, seed: '18446744073709551615' },
  ];
  for (const c of cases) {
    const p = await openPage(formatFragment(c));
    assert.deepEqual(await shownNames(p), nativeNames(c.pattern, c.count, c.seed), JSON.stringify(c));
    assert.equal(await p.getByLabel('Seed').inputValue(), c.seed);
    await p.close();
  }
  // A link followed in the same page, which does not load again.
  const c = { pattern: '<v|(dim)>s', count: 30, seed: '77' };
  await page.evaluate((hash) => {
    location.hash = hash;
  }, formatFragment(c));
  await page.waitForFunction(
    (pattern) =>
      document.getElementById('pattern').value === pattern &&
      document.getElementById('results').dataset.state === 'done',
    c.pattern,
  );
  assert.deepEqual(await shownNames(), nativeNames(c.pattern, c.count, c.seed));
});

test('new names come from a fresh seed, which the link keeps', async () => {
  await typePattern('BVCs');
  const before = await shownNames();
  const oldSeed = await field('Seed').inputValue();
  await page.getByRole('button', { name: 'New names' }).click();
  await settled();
  const seed = await field('Seed').inputValue();
  assert.notEqual(seed, oldSeed);
  assert.notDeepEqual(await shownNames(), before);
  assert.equal(
    await page.locator('#name-count').textContent(),
    'The pattern can make more than 100,000 distinct names.',
  );
  assert.match(await fragmentOf(page), new RegExp(`^#pattern=BVCs&count=\\d+&seed=${seed}$`));
  const count = await field('Draws').inputValue();
  assert.deepEqual(await shownNames(), nativeNames('BVCs', count, seed));
});

test('a pattern that takes minutes leaves the page answering, and stops', async () => {
  const deep = LONG;
  await field('Draws').fill('1000');
  const working = () =>
    page.waitForFunction(() => document.getElementById('results').dataset.state === 'working');
  await typePattern('a|b');
  await field('Pattern').fill(deep);
  await working();
  assert.equal(await page.locator('#error').isVisible(), false, 'the error of the pattern before');
  const stop = page.getByRole('button', { name: 'Stop' });
  assert.equal(await stop.isEnabled(), true);
  // The page itself goes on: it answers and reacts to a click (on a
  // summary scrolled into view first, which takes Playwright its time).
  const groups = page.getByText('Groups', { exact: true });
  await groups.scrollIntoViewIfNeeded();
  const started = Date.now();
  await groups.click();
  assert.equal(await page.locator('details:has(> summary:text-is("Groups"))').getAttribute('open'), '');
  assert.ok(Date.now() - started < 2000, `took ${Date.now() - started} ms`);
  await stop.click();
  assert.equal(await settled(), 'stopped');
  assert.match(await page.getByRole('status').textContent(), /^Stopped/);
  assert.equal(await stop.isEnabled(), false);

  // Escape stops it too.
  await field('Pattern').fill(`${deep} `);
  await working();
  await page.keyboard.press('Escape');
  assert.equal(await settled(), 'stopped');

  // Started again and then typed over, its result never shows: the new
  // pattern's do, from a fresh engine.
  await field('Pattern').fill(deep);
  await working();
  assert.equal(await typePattern('(foo|bar)'), 'done');
  assert.deepEqual((await shownNames()).sort(), ['bar', 'foo']);
  await field('Draws').fill('160');
  await settled();
});

test('a pattern that runs out of memory ends its engine, and a fresh one goes on', async () => {
  await field('Draws').fill('10000');
  // Names of some 600 kB each: a few thousand fill the engine's memory.
  assert.equal(await typePattern('s'.repeat(200000)), 'failed');
  assert.match(await page.getByRole('status').textContent(), /out of memory/);
  assert.deepEqual(await shownNames(), []);
  assert.equal(await typePattern('(foo|bar)'), 'done');
  assert.deepEqual((await shownNames()).sort(), ['bar', 'foo']);
  await field('Draws').fill('160');
  await settled();
});

test('copy and the downloads give the names shown: lines, CSV, JSON and dice tables', async () => {
  await typePattern('!BVs<v|(dim)>');
  const names = await shownNames();
  const expected = `${names.join('\n')}\n`;
  await page.getByRole('button', { name: 'Copy all' }).click();
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), expected);
  const downloaded = async (name) => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name, exact: true }).click()]);
    return { file: download.suggestedFilename(), text: readFileSync(await download.path(), 'utf8') };
  };
  assert.deepEqual(await downloaded('Download .txt'), { file: 'skelwy-names.txt', text: expected });
  const json = await downloaded('JSON');
  assert.equal(json.file, 'skelwy-names.json');
  assert.deepEqual(JSON.parse(json.text), names);
  const csv = await downloaded('CSV');
  assert.equal(csv.file, 'skelwy-names.csv');
  assert.deepEqual(csv.text.split('\r\n'), [...names, '']);
  const d20 = await downloaded('d20 table');
  assert.deepEqual(d20.text.split('\n').slice(1, 21), names.slice(0, 20).map((n, i) => `${String(i + 1).padStart(2)}  ${n}`));
  const d100 = await downloaded('d100 table');
  assert.equal(d100.text.split('\n')[100], `100  ${names[99]}`);
  // Names a spreadsheet would split, and fewer than a die has faces.
  await typePattern('(a,b|say "hi")');
  assert.deepEqual((await downloaded('CSV')).text.split('\r\n').sort(), ['', '"a,b"', '"say ""hi"""']);
  assert.deepEqual(JSON.parse((await downloaded('JSON')).text).sort(), ['a,b', 'say "hi"']);
  assert.equal(await page.getByRole('button', { name: 'd20 table' }).isDisabled(), true);
});

test('a million draws: the page stays responsive, shows the first names and exports them all', async () => {
  await field('Draws').fill('1000000');
  // Distinct names of a million draws, many of them repeats.
  await field('Pattern').fill('BVCs');
  await page.waitForFunction(() => document.getElementById('results').dataset.state === 'working');
  const groups = page.getByText('Groups', { exact: true });
  await groups.scrollIntoViewIfNeeded();
  const started = Date.now();
  await groups.click();
  assert.ok(Date.now() - started < 2000, `the page took ${Date.now() - started} ms to answer`);
  assert.equal(await settled(), 'done');
  assert.equal(await field('Draws').getAttribute('aria-invalid'), 'false');
  const total = Number((await page.locator('#more-text').textContent()).match(/ of ([\d,]+);/)[1].replaceAll(',', ''));
  assert.ok(total > 500000, `${total} names`);
  assert.equal(await page.locator('#names > li').count(), 10000);
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'JSON' }).click()]);
  const all = JSON.parse(readFileSync(await download.path(), 'utf8'));
  assert.equal(all.length, total);
  assert.deepEqual(all.slice(0, 10000), await shownNames());
  await page.getByRole('button', { name: /^Show 10,000 more/ }).click();
  assert.equal(await page.locator('#names > li').count(), 20000);
  // Stop ends a million draws too.
  await field('Pattern').fill(LONG);
  await page.waitForFunction(() => document.getElementById('results').dataset.state === 'working');
  await page.getByRole('button', { name: 'Stop' }).click();
  assert.equal(await settled(), 'stopped');
  await field('Pattern').fill('BVCs');
  await field('Draws').fill('160');
  await settled();
});

test('the reference is the man page\'s, with the engine\'s symbol letters', async () => {
  const man = readFileSync(new URL('../../docs/skelwy.1.in', import.meta.url), 'utf8');
  const language = man.split('\n.SH PATTERN LANGUAGE\n')[1].split('\n.SH ')[0];
  const subsections = [...language.matchAll(/^\.SS (.*)$/gm)].map((m) => m[1]);
  const reference = page.getByRole('complementary', { name: 'The pattern language' });
  assert.deepEqual(await reference.locator('summary').allTextContents(), subsections);
  // Every letter of the engine's table, in its order, with its words.
  assert.deepEqual(await reference.locator('#symbols dt').allTextContents(), symbols().map((s) => s.letter));
  assert.deepEqual(await reference.locator('#symbols dd').allTextContents(), symbols().map((s) => s.meaning));
});

test('the controls follow one another from the keyboard', async () => {
  await field('Pattern').focus();
  const order = [];
  for (let i = 0; i < 6; i++) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.id));
  }
  assert.deepEqual(order, ['template', 'template-samples', 'count', 'seed', 'new-names', 'tab-names']);
  const seed = await field('Seed').inputValue();
  await page.getByRole('button', { name: 'New names' }).focus();
  await page.keyboard.press('Enter');
  await settled();
  assert.notEqual(await field('Seed').inputValue(), seed);
});

test('a phone-sized screen, light and dark', async () => {
  const p = await openPage(formatFragment({ pattern: '!BVs<v|(dim)>', count: 160, seed: '2024' }));
  await p.screenshot({ path: join(SHOTS, 'playground.png') });
  const background = () => p.evaluate(() => getComputedStyle(document.body).backgroundColor);
  const light = await background();
  await p.setViewportSize({ width: 375, height: 740 });
  await p.emulateMedia({ colorScheme: 'dark' });
  assert.notEqual(await background(), light);
  const overflow = await p.evaluate(() => document.documentElement.scrollWidth - innerWidth);
  assert.ok(overflow <= 0, `the page is ${overflow}px wider than the screen`);
  await p.screenshot({ path: join(SHOTS, 'playground-phone-dark.png') });
  await p.close();
});
