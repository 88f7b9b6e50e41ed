// The playground keeps a user's work and tells the truth about it: a run
// is stoppable from the moment it is due, names that no longer match the
// input are marked and cannot be copied as current, Back brings back the
// names before, a template's pattern can be undone, and what is kept
// outlives the page.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { formatFragment } from '../src/text.js';
import { LONG, nativeNames, namesOf, patternField, session, settled, stateOf, typePattern } from './session.mjs';

const s = session();

const DEEP = LONG;

async function expectStale(p, what) {
  assert.equal(await p.locator('#results').getAttribute('data-stale'), 'true', what);
  assert.equal(await p.locator('#stale-note').isVisible(), true, what);
  assert.match(await p.locator('#stale-note').textContent(), /^Out of date/, what);
  // Said to a screen reader with the list itself.
  assert.equal(await p.locator('#names').getAttribute('aria-describedby'), 'stale-note', what);
  for (const name of ['Copy all', 'Download .txt', 'Copy link']) {
    assert.equal(await p.getByRole('button', { name, exact: true }).isDisabled(), true, `${what}: ${name}`);
  }
  assert.equal(await p.locator('#names .copy-one:not(:disabled)').count(), 0, what);
}

test('an edit during a long run is busy at once, and Escape stops it at any moment', async () => {
  const p = await s.open(formatFragment({ pattern: '!BVs<v|(dim)>', count: 1000, seed: '1' }));
  const stop = p.getByRole('button', { name: 'Stop' });
  // Escape at once, and after the run has begun: each time within the
  // debounce, while a restarted engine loads, and while it draws.
  for (const delay of [0, 100, 400, 1000]) {
    await patternField(p).fill(DEEP);
    await p.waitForFunction(() => document.getElementById('results').dataset.state === 'working');
    const before = await namesOf(p);
    await patternField(p).fill(`${DEEP} `);
    assert.equal(await stop.isEnabled(), true, `Stop right after the edit (${delay} ms)`);
    await p.waitForTimeout(delay);
    assert.equal(await stop.isEnabled(), true, `Stop ${delay} ms after the edit`);
    await p.keyboard.press('Escape');
    assert.equal(await settled(p), 'stopped', `Escape ${delay} ms after the edit`);
    assert.equal(await stop.isDisabled(), true);
    assert.deepEqual(await namesOf(p), before, 'the names before stay, marked');
    if (before.length) await expectStale(p, `stopped after ${delay} ms`);
  }
  // The names of the last finished run are stale from the first key.
  await typePattern(p, '(foo|bar)');
  await patternField(p).press('End');
  await p.keyboard.type('s');
  await expectStale(p, 'while typing');
  assert.equal(await settled(p), 'done');
  assert.equal(await p.locator('#results').getAttribute('data-stale'), 'false');
  assert.equal(await p.locator('#stale-note').isVisible(), false);
  assert.equal(await p.getByRole('button', { name: 'Copy all' }).isEnabled(), true);
  await p.close();
});

test('a bad Draws or Seed value is said at its field, and the names go stale', async () => {
  const p = await s.open(formatFragment({ pattern: 'BVCs', count: 20, seed: '5' }));
  const cases = [
    { field: 'Draws', value: '0', note: '#count-error', text: /^Draws must be a whole number from 1 to 1,000,000\.$/ },
    { field: 'Draws', value: '2.5', note: '#count-error', text: /^Draws must be/ },
    { field: 'Seed', value: '-1', note: '#seed-error', text: /^The seed must be a whole number from 0 to 18446744073709551615\.$/ },
  ];
  for (const c of cases) {
    const field = p.getByLabel(c.field, { exact: true });
    const good = await field.inputValue();
    await field.fill(c.value);
    assert.equal(await settled(p), 'invalid', c.value);
    const note = p.locator(c.note);
    assert.equal(await note.isVisible(), true, c.value);
    assert.match(await note.textContent(), c.text, c.value);
    assert.equal(await field.getAttribute('aria-invalid'), 'true', c.value);
    assert.match(await field.getAttribute('aria-describedby'), new RegExp(c.note.slice(1)), c.value);
    // Right below its field.
    const [f, n] = [await field.boundingBox(), await note.boundingBox()];
    assert.ok(n.y >= f.y + f.height && n.y - (f.y + f.height) < 40 && Math.abs(n.x - f.x) < 5, c.value);
    await expectStale(p, c.value);
    await field.fill(good);
    assert.equal(await settled(p), 'done');
    assert.equal(await note.isVisible(), false);
    assert.equal(await field.getAttribute('aria-invalid'), 'false');
  }
  await p.close();
});

test('Back and Forward move between finished runs, and the address is their link', async () => {
  const p = await s.open(formatFragment({ pattern: 'BVCs', count: 30, seed: '7' }));
  const runs = [
    { pattern: 'BVCs', count: 30, seed: '7' },
    { pattern: '!sv<c|v>', count: 30, seed: '7' },
    { pattern: '!sv<c|v>', count: 30, seed: '8' },
  ];
  await typePattern(p, runs[1].pattern);
  await p.getByLabel('Seed', { exact: true }).fill(runs[2].seed);
  await settled(p);
  const check = async (run, what) => {
    await p.waitForFunction((pattern) => document.getElementById('pattern').value === pattern, run.pattern);
    assert.equal(await settled(p), 'done', what);
    assert.equal(await p.getByLabel('Seed', { exact: true }).inputValue(), run.seed, what);
    assert.deepEqual(await namesOf(p), nativeNames(run.pattern, run.count, run.seed), what);
    assert.equal(await p.evaluate(() => location.hash), formatFragment(run), what);
  };
  await check(runs[2], 'last');
  await p.goBack();
  await check(runs[1], 'one back');
  await p.goBack();
  await check(runs[0], 'two back');
  await p.goForward();
  await check(runs[1], 'forward');
  await p.close();
});

test('a template keeps the pattern it replaced, for Undo', async () => {
  const p = await s.open(formatFragment({ pattern: 'my own <s|v>!', count: 20, seed: '1' }));
  // Arrow keys on the menu pick templates one after another.
  await p.getByLabel('Template').focus();
  await p.keyboard.press('ArrowDown');
  await settled(p);
  await p.keyboard.press('ArrowDown');
  await settled(p);
  assert.notEqual(await patternField(p).inputValue(), 'my own <s|v>!');
  assert.match(await p.locator('#undo-text').textContent(), /replaced your pattern/);
  await p.getByRole('button', { name: 'Bring back your pattern' }).click();
  assert.equal(await settled(p), 'done');
  assert.equal(await patternField(p).inputValue(), 'my own <s|v>!');
  assert.equal(await p.locator('#undo-line').isVisible(), false);
  await p.close();
});

test('recent patterns and kept names stay in the browser until cleared', async () => {
  const p = await s.open(formatFragment({ pattern: '(foo|bar)(x|y)', count: 50, seed: '3' }));
  await typePattern(p, '!BVs<v|(dim)>');
  const names = await namesOf(p);
  const items = p.locator('#names li');
  for (const i of [2, 0]) {
    await items.nth(i).hover();
    await items.nth(i).locator('.keep-one').click();
  }
  assert.match(await items.nth(2).getAttribute('class'), /\bkept\b/);
  assert.equal(await items.nth(0).locator('.keep-one').getAttribute('aria-pressed'), 'true');
  // Kept names outlive a new draw and the page itself.
  await p.getByRole('button', { name: 'New names' }).click();
  await settled(p);
  await p.reload();
  await settled(p);
  assert.deepEqual(await p.locator('#kept .name').allTextContents(), [names[0], names[2]]);
  await p.getByRole('button', { name: 'Copy kept names' }).click();
  assert.equal(await p.evaluate(() => navigator.clipboard.readText()), `${names[0]}\n${names[2]}\n`);
  await p.locator('#recent summary').click();
  const recent = p.locator('#recent-list button');
  assert.deepEqual((await recent.allTextContents()).slice(0, 2), ['!BVs<v|(dim)>', '(foo|bar)(x|y)']);
  await recent.nth(1).click();
  assert.equal(await settled(p), 'done');
  assert.equal(await patternField(p).inputValue(), '(foo|bar)(x|y)');

  await p.getByRole('button', { name: 'Clear kept names' }).click();
  // Recent patterns too come back with Undo, in their order.
  const patterns = await recent.allTextContents();
  await p.getByRole('button', { name: 'Clear recent patterns' }).click();
  assert.equal(await recent.count(), 0);
  assert.equal(await p.locator('#cleared-line').isVisible(), false, 'one Undo, for the latest clearing');
  await p.getByRole('button', { name: 'Undo', exact: true }).click();
  assert.deepEqual(await recent.allTextContents(), patterns);
  await p.getByRole('button', { name: 'Clear recent patterns' }).click();
  assert.equal(await p.locator('#kept li').count(), 0);
  assert.equal(await recent.count(), 0);
  const stored = await p.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('skelwy:')));
  assert.deepEqual(stored, []);
  await p.close();
});

test('one name, and the link to the names, copy on their own', async () => {
  const run = { pattern: '!BVs<v|(dim)>', count: 40, seed: '2024' };
  const p = await s.open(formatFragment(run));
  const third = p.locator('#names li').nth(2);
  await third.hover();
  await third.getByRole('button', { name: 'Copy' }).click();
  const names = await namesOf(p);
  assert.equal(await p.evaluate(() => navigator.clipboard.readText()), names[2]);
  assert.equal(await p.getByRole('status').textContent(), `Copied ${names[2]}.`);
  // From the keyboard: to the list, down to the name, on to its Copy.
  await p.locator('#names > li').first().focus();
  await p.keyboard.press('ArrowDown');
  await p.keyboard.press('ArrowDown');
  await p.keyboard.press('ArrowDown');
  await p.keyboard.press('Tab');
  assert.equal(await p.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Copy');
  await p.keyboard.press('Enter');
  assert.equal(await p.evaluate(() => navigator.clipboard.readText()), names[3]);
  await p.getByRole('button', { name: 'Copy link' }).click();
  const link = await p.evaluate(() => navigator.clipboard.readText());
  await p.close();
  const again = await s.open(link);
  assert.deepEqual(await namesOf(again), nativeNames(run.pattern, run.count, run.seed));
  await again.close();
});

// Keeps the names at these places of the list, as a click on each one's
// Keep does.
async function keep(p, indexes) {
  await p.evaluate((at) => {
    const items = document.querySelectorAll('#names > li');
    for (const i of at) {
      items[i].focus();
      items[i].querySelector('.keep-one').click();
    }
  }, indexes);
}

const keptOf = (p) => p.locator('#kept .name').allTextContents();

test('kept names are shared by every tab, none lost when two keep at once, and none dropped', async () => {
  const run = formatFragment({ pattern: 'BVCs', count: 400, seed: '11' });
  const [a, b] = [await s.open(run), await s.open(run)];
  const names = await namesOf(a);
  // Both tabs keep at the same moment, each names of its own.
  await Promise.all([keep(a, [0, 2, 4]), keep(b, [1, 3])]);
  const all = [names[0], names[1], names[2], names[3], names[4]].sort();
  for (const p of [a, b]) {
    await p.waitForFunction((n) => document.querySelectorAll('#kept .name').length === n, all.length);
    assert.deepEqual((await keptOf(p)).sort(), all);
    // The other tab's are starred in the list too.
    assert.equal(await p.locator('#names > li.kept').count(), all.length);
  }
  // Removed in one tab, gone in the other.
  await b.locator('#kept li', { hasText: names[2] }).getByRole('button', { name: 'Remove' }).click();
  await a.waitForFunction((n) => document.querySelectorAll('#kept .name').length === n, all.length - 1);
  // 250 and more: every one kept, in this tab and after a reload.
  await keep(a, Array.from({ length: 300 }, (_, i) => i + 5));
  await a.reload();
  await settled(a);
  assert.equal((await keptOf(a)).length, 304);
  assert.match(await a.locator('#kept-note').textContent(), /^304 kept names, every one kept\.$/);
  await b.waitForFunction(() => document.querySelectorAll('#kept .name').length === 304);

  // Cleared, and brought back by Undo, in both tabs.
  const before = await keptOf(a);
  await a.getByRole('button', { name: 'Clear kept names' }).click();
  assert.equal(await a.locator('#kept li').count(), 0);
  await b.waitForFunction(() => document.querySelectorAll('#kept .name').length === 0);
  assert.match(await a.locator('#cleared-line').textContent(), /Cleared 304 kept names\./);
  // A name kept meanwhile stays, and the cleared ones come after it.
  await keep(b, [399]);
  await a.waitForFunction(() => document.querySelectorAll('#kept .name').length === 1);
  await a.getByRole('button', { name: 'Undo', exact: true }).click();
  assert.deepEqual(await keptOf(a), [names[399], ...before]);
  await b.waitForFunction(() => document.querySelectorAll('#kept .name').length === 305);
  assert.equal(await a.locator('#cleared-line').isVisible(), false);
  await a.getByRole('button', { name: 'Clear kept names' }).click();
  await Promise.all([a.close(), b.close()]);
});

test('a full storage is said in words, and the kept names stay for the visit', async () => {
  const p = await s.open(formatFragment({ pattern: 'BVCs', count: 50, seed: '12' }));
  await p.evaluate(() => {
    Storage.prototype.setItem = () => {
      throw new DOMException('full', 'QuotaExceededError');
    };
  });
  await keep(p, [0, 1]);
  assert.equal((await keptOf(p)).length, 2);
  assert.match(await p.locator('#kept-note').textContent(), /storage is full or refused.*kept in this tab only/);
  await p.close();
});

test('an edit is one entry in the history however often typing pauses, and the next edit another', async () => {
  const p = await s.open(formatFragment({ pattern: 'sv', count: 20, seed: '13' }));
  const length = () => p.evaluate(() => history.length);
  const start = await length();
  await patternField(p).focus();
  await patternField(p).press('End');
  // Each key after a pause longer than the wait before a run.
  for (const key of ['<', 'a', '|', 'b', '>']) {
    await p.keyboard.type(key);
    await p.waitForTimeout(400);
    await settled(p);
  }
  assert.equal(await patternField(p).inputValue(), 'sv<a|b>');
  assert.equal(await length(), start + 1);
  assert.equal(await p.evaluate(() => decodeURIComponent(location.hash)), '#pattern=sv<a|b>&count=20&seed=13');
  // Leaving the field ends the edit: the next is an entry of its own.
  await p.getByLabel('Seed', { exact: true }).fill('14');
  await settled(p);
  assert.equal(await length(), start + 2);
  await patternField(p).focus();
  await patternField(p).press('End');
  await p.keyboard.type('s');
  await settled(p);
  await p.keyboard.type('v');
  await settled(p);
  assert.equal(await length(), start + 3);
  // Back goes to the edit before, not to a pause in it.
  await p.goBack();
  await p.waitForFunction(() => document.getElementById('pattern').value === 'sv<a|b>');
  assert.equal(await settled(p), 'done');
  assert.equal(await p.getByLabel('Seed', { exact: true }).inputValue(), '14');
  await p.goBack();
  await p.waitForFunction(() => document.getElementById('seed').value === '13');
  assert.equal(await patternField(p).inputValue(), 'sv<a|b>');
  await p.close();
});
