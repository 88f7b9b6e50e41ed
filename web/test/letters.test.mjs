// The Letters view in headless Chromium: every letter with its entries,
// the engine's meanings, edits to built-in letters and letters of one's
// own, which make the names and travel in the link, saved sets, the
// engine's refusals; and axe-core finds nothing to fault in it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { formatFragment } from '../src/text.js';
import { axeViolations, nativeNames, namesOf, session, settled, typePattern } from './session.mjs';

const s = session();
const openLetters = async (p) => {
  await p.getByRole('tab', { name: 'Letters' }).click();
  return p.getByRole('tabpanel', { name: 'Letters' });
};

test('every letter is listed with all its entries, built-in ones first with the engine\'s meanings', async () => {
  const p = await s.open(formatFragment({ pattern: 'sv', count: 20, seed: '1' }));
  const view = await openLetters(p);
  // The package, as installed for these tests, says what the engine has.
  const skelwy = await import('skelwy');
  const builtin = { symbols: skelwy.symbols(), dictionary: skelwy.builtinDictionary() };
  const items = view.locator('.letter-list > li');
  assert.equal(await items.count(), builtin.symbols.length);
  for (const [i, { letter, meaning }] of builtin.symbols.entries()) {
    const item = items.nth(i);
    assert.equal(await item.locator('h3 kbd').textContent(), letter);
    const heading = await item.locator('h3').textContent();
    assert.ok(heading.startsWith(`${letter} ${meaning} ${builtin.dictionary[letter].length} entr`), heading);
    assert.deepEqual(await item.locator('.entries code').allTextContents(), builtin.dictionary[letter], letter);
    // One entry never breaks across lines unless it is wider than a line.
    const broken = await item.locator('.entries code').evaluateAll((codes) => codes.filter((c) => c.getClientRects().length > 1).map((c) => c.textContent));
    assert.deepEqual(broken, [], letter);
  }
  await p.close();
});

test('an own letter makes only its entries, an edited built-in its new ones, and both travel in the link', async () => {
  const p = await s.open(formatFragment({ pattern: 'sv', count: 40, seed: '5' }));
  const view = await openLetters(p);
  await view.getByLabel('New letter').fill('Q');
  await view.getByLabel('Its entries, one a line').fill('foo\nbär\n');
  await view.getByRole('button', { name: 'Add letter' }).click();
  assert.equal(await typePattern(p, 'Q'), 'done');
  assert.deepEqual((await namesOf(p)).sort(), ['bär', 'foo']);
  // A built-in letter's entries, edited.
  await view.getByText('Edit v', { exact: true }).click();
  await view.getByLabel('Entries of v, one a line', { exact: true }).fill('ei\nau');
  await view.locator('li[data-letter="v"] h3', { hasText: '2 entries, edited' }).waitFor();
  await settled(p);
  await typePattern(p, '!Q<v>Q');
  const names = await namesOf(p);
  assert.ok(names.length > 0);
  for (const name of names) assert.match(name, /^(Foo|Bär)(ei|au)(foo|bär)$/);

  // The link brings them back; a link without letters is as before.
  const link = await p.evaluate(() => location.hash);
  assert.match(decodeURIComponent(link), /&letters=\{"Q":\["foo","bär"\],"v":\["ei","au"\]\}$/);
  const again = await s.open(link);
  assert.deepEqual(await namesOf(again), names);
  assert.deepEqual(await (await openLetters(again)).locator('li[data-letter="Q"] .entries code').allTextContents(), ['foo', 'bär']);
  await again.close();
  const old = await s.open(formatFragment({ pattern: '!Q<v>Q', count: 40, seed: '5' }));
  assert.deepEqual(await namesOf(old), nativeNames('!Q<v>Q', 40, '5'));
  await old.close();

  // Reset and removed: the built-in letters again.
  await view.getByRole('button', { name: 'Reset v' }).click();
  await view.getByRole('button', { name: 'Remove Q' }).click();
  await settled(p);
  assert.deepEqual(await namesOf(p), nativeNames('!Q<v>Q', 40, '5'));
  assert.doesNotMatch(await p.evaluate(() => location.hash), /letters=/);
  await p.close();
});

test('letters are saved as named sets, and a set is used again in another tab', async () => {
  const p = await s.open(formatFragment({ pattern: 'Zs', count: 30, seed: '6' }));
  const view = await openLetters(p);
  await view.getByLabel('New letter').fill('Z');
  await view.getByLabel('Its entries, one a line').fill('zed\nzee');
  await view.getByRole('button', { name: 'Add letter' }).click();
  await settled(p);
  await view.getByLabel('Name of the set').fill('Zeds');
  await view.getByRole('button', { name: 'Save set' }).click();
  assert.match(await view.locator('#set-note').textContent(), /Saved the set Zeds/);
  const names = await namesOf(p);
  const other = await s.open(formatFragment({ pattern: 'Zs', count: 30, seed: '6' }));
  const otherView = await openLetters(other);
  await otherView.getByRole('button', { name: 'Use Zeds' }).click();
  await settled(other);
  assert.deepEqual(await namesOf(other), names);
  await otherView.getByRole('button', { name: 'Delete Zeds' }).click();
  await p.waitForFunction(() => !document.querySelector('.set-list li'));
  await Promise.all([p.close(), other.close()]);
});

test('a letter the engine refuses is marked with its reason, and the names before stay', async () => {
  const p = await s.open(formatFragment({ pattern: 'sv', count: 20, seed: '7' }));
  const names = await namesOf(p);
  const view = await openLetters(p);
  const cases = [
    // A syntax character, a blank, and more than one character.
    { letter: '<', reason: /U\+003C/ },
    { letter: '\u00a0', reason: /U\+00A0/ },
    { letter: 'ab', reason: /"ab"/ },
  ];
  for (const c of cases) {
    await view.getByLabel('New letter').fill(c.letter);
    await view.getByLabel('Its entries, one a line').fill('x');
    await view.getByRole('button', { name: 'Add letter' }).click();
    assert.equal(await settled(p), 'error', c.letter);
    const item = view.locator(`li[data-letter="${c.letter}"]`);
    assert.match(await item.locator('.refused').textContent(), /^Refused by the engine: /, c.letter);
    assert.match(await item.locator('.refused').textContent(), c.reason, c.letter);
    assert.match(await view.locator('#letters-refused').textContent(), /^The engine refuses these letters: /);
    assert.match(await p.getByRole('status').textContent(), /refuses the letters in use/);
    assert.deepEqual(await namesOf(p), names, c.letter);
    await view.getByRole('button', { name: `Remove ${c.letter}` }).click();
    assert.equal(await settled(p), 'done', c.letter);
    assert.equal(await view.locator('#letters-refused').isVisible(), false, c.letter);
  }
  await p.close();
});

test('runs of a letter can be kept as they are, and the link says so', async () => {
  const p = await s.open(formatFragment({ pattern: '(aa|ooo|b)', count: 30, seed: '9' }));
  assert.deepEqual((await namesOf(p)).sort(), ['a', 'b', 'oo']);
  const view = await openLetters(p);
  await view.getByLabel('Shorten runs of a repeated letter, as the command line does').uncheck();
  await settled(p);
  assert.deepEqual((await namesOf(p)).sort(), ['aa', 'b', 'ooo']);
  const link = await p.evaluate(() => location.hash);
  assert.match(link, /&collapse=0$/);
  const again = await s.open(link);
  assert.deepEqual((await namesOf(again)).sort(), ['aa', 'b', 'ooo']);
  await Promise.all([p.close(), again.close()]);
});

test('axe-core finds no violations in the Letters view, in both colour schemes', async () => {
  const p = await s.open(formatFragment({ pattern: 'Qs', count: 20, seed: '8' }));
  const view = await openLetters(p);
  await view.getByLabel('New letter').fill('Q');
  await view.getByLabel('Its entries, one a line').fill('one\ntwo');
  await view.getByRole('button', { name: 'Add letter' }).click();
  await settled(p);
  await view.getByText('Edit s', { exact: true }).click();
  await view.getByLabel('Name of the set').fill('mine');
  await view.getByRole('button', { name: 'Save set' }).click();
  for (const scheme of ['light', 'dark']) {
    await p.emulateMedia({ colorScheme: scheme });
    assert.deepEqual(await axeViolations(p, '#letters-view'), [], scheme);
  }
  await p.close();
});
