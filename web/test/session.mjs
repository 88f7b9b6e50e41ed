// What the page's browser tests share beyond the harness: a served page in
// headless Chromium whose console errors, uncaught exceptions and failed
// requests fail the test that caused them, and waiting for a run to end.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { after, afterEach, before } from 'node:test';

import { WEB_DIR, launchChromium, serve } from './harness.mjs';

const NATIVE =
  process.env.SKELWY_NATIVE_NAMES ?? resolve(WEB_DIR, '../web-native/native_names');
export const SHOTS = process.env.SKELWY_SCREENSHOT_DIR ?? resolve(WEB_DIR, '../web-test');
const DONE = ['done', 'error', 'stopped', 'failed', 'invalid'];

// A pattern whose draws each take long, within the draw work limit: 4,000
// capitalizers nested around ß case the whole text at every level, some
// 80 ms a draw, so that 1,000 draws take more than a minute on any
// machine; and its names are many (the 12 choices), so that the draws go
// on. (A pattern past the limit ends at its first draw; one that is merely
// long may end within a second.)
export const LONG = `${'(a|b)'.repeat(12)}${'(!ß'.repeat(4000)}${')'.repeat(4000)}`;

export function nativeNames(pattern, count, seed) {
  const out = execFileSync(NATIVE, [pattern, String(count), seed], { encoding: 'utf8' });
  return out.split('\n').slice(0, -1);
}

// Sets up before() and after() for the file: session.url, session.open().
export function session(options = {}) {
  const s = { problems: [] };
  before(async () => {
    s.server = await serve();
    s.url = s.server.url;
    s.browser = await launchChromium(options);
    await s.browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], {
      origin: s.url.replace(/\/$/, ''),
    });
  });
  afterEach(() => {
    const seen = s.problems;
    s.problems = [];
    assert.deepEqual(seen, [], 'console errors or failed requests');
  });
  after(async () => {
    await s.browser?.close();
    await s.server?.close();
  });
  s.open = async (where = '', { wait = true } = {}) => {
    const p = await s.browser.context.newPage();
    p.on('console', (m) => m.type() === 'error' && s.problems.push(`console: ${m.text()}`));
    p.on('pageerror', (e) => s.problems.push(`page error: ${e.message}`));
    p.on('requestfailed', (r) => s.problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
    p.on('response', (r) => r.status() >= 400 && s.problems.push(`HTTP ${r.status()}: ${r.url()}`));
    await p.goto(where.includes('://') ? where : s.url + where);
    if (wait) await settled(p);
    return p;
  };
  return s;
}

export async function settled(p) {
  await p.waitForFunction(
    (done) => done.includes(document.getElementById('results').dataset.state),
    DONE,
    { timeout: 60000 },
  );
  return p.locator('#results').getAttribute('data-state');
}

export const stateOf = (p) => p.locator('#results').getAttribute('data-state');
export const patternField = (p) => p.getByLabel('Pattern', { exact: true });
export const namesOf = (p) => p.locator('#names > li').allTextContents();

export async function typePattern(p, pattern) {
  await patternField(p).fill(pattern);
  return settled(p);
}

const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// axe-core's findings within `selector`: axe-core is loaded into the page
// under test only, evaluated from here (which the page's content security
// policy does not stop), never served with the page.
export async function axeViolations(p, selector) {
  await p.evaluate(AXE);
  return p.evaluate(async (within) => {
    const { violations } = await window.axe.run(within, { resultTypes: ['violations'] });
    return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }, selector);
}
