// The Learn panel in headless Chromium: pasted names go to the engine's
// learner, whose pattern and letters fill the field and the Letters view
// and draw names; the panel says how many of the names it makes and how
// many new ones; and axe-core finds nothing to fault in it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { formatFragment } from '../src/text.js';
import { axeViolations, namesOf, patternField, session, settled } from './session.mjs';

const s = session();

// Forty given names, one a line as a user pastes them, with a blank line
// and blanks around some.
const NAMES = [
  'Aino', 'Akseli', 'Alma', 'Anni', 'Eetu', 'Eino', 'Elias', 'Elli', 'Emma', 'Helmi',
  'Ilona', 'Iida', 'Jenna', 'Joel', 'Juho', 'Kaapo', 'Lauri', 'Leevi', 'Lilja', 'Matias',
  'Mikael', 'Minea', 'Nella', 'Niilo', 'Oliver', 'Onni', 'Oona', 'Otso', 'Pihla', 'Rasmus',
  'Saara', 'Sofia', 'Sulo', 'Topias', 'Tuomas', 'Urho', 'Valtteri', 'Vilja', 'Väinö', 'Venla',
];

test('names learned from forty pasted names: the field, the letters and the names follow', async () => {
  const skelwy = await import('skelwy');
  const learned = skelwy.learn(NAMES);
  const { count, bound } = learned.countNames(100_000_000, { maxWork: 2 ** 26 });

  const p = await s.open(formatFragment({ pattern: 'my own <s|v>', count: 200, seed: '3' }));
  await p.getByRole('tab', { name: 'Learn' }).click();
  const panel = p.getByRole('tabpanel', { name: 'Learn' });
  const pasted = NAMES.map((n, i) => (i % 7 === 0 ? `  ${n} ` : n)).join('\n').replace('Eetu\n', 'Eetu\n\n');
  await panel.getByLabel('Names to learn from, one a line').fill(pasted);
  await panel.getByRole('button', { name: /Learn/ }).click();
  const said = panel.getByRole('status');
  await p.waitForFunction(() => /^The learned pattern/.test(document.getElementById('learn-said').textContent));
  const more = bound === 'exact' ? `${(count - 40).toLocaleString('en')} new names besides` : `more than ${(count - 40).toLocaleString('en')} new names besides`;
  assert.equal(await said.textContent(), `The learned pattern makes all 40 names you pasted, and ${more}.`);
  assert.equal(await settled(p), 'done');
  assert.equal(await patternField(p).inputValue(), learned.source);
  // Its names are the learned pattern's, runs of a letter kept.
  const names = await namesOf(p);
  assert.ok(names.length > 20, `${names.length} names`);
  for (const name of names) assert.equal(learned.canMake(name), true, name);
  assert.match(await p.evaluate(() => location.hash), /&letters=.*&collapse=0$/);
  // The Letters view holds the learned letters.
  await p.getByRole('tab', { name: 'Letters' }).click();
  for (const [letter, entries] of Object.entries(learned.dictionary)) {
    const shown = await p.locator(`#letters-view li[data-letter="${letter}"] .entries code`).allTextContents();
    assert.deepEqual(shown, entries, letter);
  }
  // The pattern it replaced comes back with Undo.
  await p.getByRole('button', { name: 'Bring back your pattern' }).click();
  assert.equal(await patternField(p).inputValue(), 'my own <s|v>');
  await p.close();
});

test('the Learn panel says when there is nothing to learn from, and axe-core finds no violations', async () => {
  const p = await s.open(formatFragment({ pattern: 'sv', count: 20, seed: '3' }));
  await p.getByRole('tab', { name: 'Learn' }).click();
  const panel = p.getByRole('tabpanel', { name: 'Learn' });
  await panel.getByRole('button', { name: /Learn/ }).click();
  assert.equal(await panel.getByRole('status').textContent(), 'Paste some names first, one a line.');
  assert.equal(await patternField(p).inputValue(), 'sv');
  await panel.getByLabel('Names to learn from, one a line').fill(NAMES.slice(0, 5).join('\n'));
  await panel.getByRole('button', { name: /Learn/ }).click();
  await p.waitForFunction(() => /^The learned pattern/.test(document.getElementById('learn-said').textContent));
  await settled(p);
  await p.getByRole('tab', { name: 'Learn' }).click();
  for (const scheme of ['light', 'dark']) {
    await p.emulateMedia({ colorScheme: scheme });
    assert.deepEqual(await axeViolations(p, '#learn-view'), [], scheme);
  }
  await p.close();
});
