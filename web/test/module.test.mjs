// The npm package in headless Chromium, as a page of one's own uses it: a
// plain <script type="module"> and a module Web Worker importing the
// package's installed files served beside them, and a bundle of the package installed
// in web/node_modules made by Debian's esbuild; compared with what the C++
// library draws (native_names, built by .ci/steps/50-web.sh).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import { launchChromium, serve } from './harness.mjs';
import { nativeNames } from './session.mjs';

const CASES = [
  { pattern: '!BVs<v|(dim)>', count: 40, seed: '2024' },
  { pattern: 'BVCs', count: 300, seed: '18446744073709551615' },
];

const PAGE = `<!doctype html>
<title>skelwy as a module</title>
<link rel="icon" href="data:,">
<script type="module">
import { PatternError, Random, compile, version } from './skelwy/index.js';
const cases = ${JSON.stringify(CASES)};
const draw = (c) => compile(c.pattern, { collapse: true }).distinctNames(c.count, new Random(BigInt(c.seed)));
const names = cases.map(draw);
let error = null;
try {
  compile('(a>');
} catch (e) {
  error = e instanceof PatternError && { text: e.text, position: e.position };
}
const worker = new Worker('./worker.js', { type: 'module' });
// A message that comes while the worker's import is pending finds no
// handler yet: the worker says when it is ready.
worker.onmessage = () => {
  worker.onmessage = ({ data }) => { window.result = { version, names, error, worker: data }; };
  worker.postMessage(cases);
};
worker.onerror = (e) => { window.result = { failed: String(e.message) }; };
</script>`;

const WORKER = `import { Random, compile } from './skelwy/index.js';
postMessage('ready');
onmessage = ({ data }) => postMessage(
  data.map((c) => compile(c.pattern, { collapse: true }).distinctNames(c.count, new Random(BigInt(c.seed)))),
);`;

// What a bundler is given: the package by name. esbuild leaves the URL of
// the .wasm as it is, relative to the bundle, so the file goes beside it.
const BUNDLED = `import { Random, compile } from 'skelwy';
const cases = ${JSON.stringify(CASES)};
const draw = (c) => compile(c.pattern, { collapse: true }).distinctNames(c.count, new Random(BigInt(c.seed)));
window.result = cases.map(draw);`;

let dir;
let server;
let browser;

before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'skelwy-module-'));
  const web = fileURLToPath(new URL('..', import.meta.url));
  // The package's files as installed, served as they are.
  cpSync(join(web, 'node_modules/skelwy'), join(dir, 'skelwy'), { recursive: true });
  writeFileSync(join(dir, 'index.html'), PAGE);
  writeFileSync(join(dir, 'worker.js'), WORKER);
  const args = ['--bundle', '--format=esm', '--platform=browser', `--outfile=${join(dir, 'bundle.js')}`];
  execFileSync('esbuild', args, { cwd: web, input: BUNDLED, stdio: ['pipe', 'ignore', 'pipe'] });
  cpSync(join(web, 'node_modules/skelwy/engine.wasm'), join(dir, 'engine.wasm'));
  writeFileSync(
    join(dir, 'bundle.html'),
    '<!doctype html><link rel="icon" href="data:,"><script type="module" src="bundle.js"></script>',
  );
  server = await serve(dir);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.close();
  rmSync(dir, { recursive: true, force: true });
});

test('the package on a page and in a module worker gives the C++ library\'s names', async () => {
  const page = await browser.context.newPage();
  const problems = [];
  page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(server.url);
  const result = await (await page.waitForFunction(() => window.result, null, { timeout: 30000 })).jsonValue();
  assert.deepEqual(problems, []);
  const expected = CASES.map(({ pattern, count, seed }) => nativeNames(pattern, count, seed));
  assert.deepEqual(result.names, expected);
  assert.deepEqual(result.worker, expected);
  assert.deepEqual(result.error, { text: 'pos: 2 error: unbalanced group', position: 2 });
  assert.match(result.version, /^\d+\.\d+\.\d+$/);
  await page.close();
});

test('the package bundled by esbuild gives the C++ library\'s names', async () => {
  const page = await browser.context.newPage();
  const problems = [];
  page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(`${server.url}bundle.html`);
  const result = await (await page.waitForFunction(() => window.result, null, { timeout: 30000 })).jsonValue();
  assert.deepEqual(problems, []);
  assert.deepEqual(result, CASES.map(({ pattern, count, seed }) => nativeNames(pattern, count, seed)));
  await page.close();
});
