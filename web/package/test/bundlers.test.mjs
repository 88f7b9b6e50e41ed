// The package in a small game page as its developer builds it, with no
// bundler configuration: Vite (the build and the dev server) and webpack 5,
// as pinned in web/package-lock.json, each with a page and a module worker,
// loaded in headless Chromium (the page tests' harness) and compared with
// the names Node.js draws for the same seeds.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { build, createServer } from 'vite';
import webpack from 'webpack';

import { Random, compile } from 'skelwy';

import { launchChromium, serve } from '../../test/harness.mjs';

const CASES = [
  { pattern: '!BVs<v|(dim)>', count: 40, seed: '2024' },
  { pattern: 'BVCs', count: 300, seed: '18446744073709551615' },
];
const expected = CASES.map(({ pattern, count, seed }) =>
  compile(pattern, { collapse: true }).distinctNames(count, new Random(BigInt(seed))),
);

// The game: draws on the page after init(), and in a module worker, which
// draws without init() (a worker may compile synchronously).
const MAIN = `import { Random, compile, init } from 'skelwy';
const cases = ${JSON.stringify(CASES)};
const draw = (c) => compile(c.pattern, { collapse: true }).distinctNames(c.count, new Random(BigInt(c.seed)));
init().then(() => {
  const names = cases.map(draw);
  const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
  worker.onmessage = ({ data }) => { window.result = { names, worker: data }; };
  worker.onerror = (e) => { window.result = { failed: String(e.message) }; };
  worker.postMessage(cases);
}, (e) => { window.result = { failed: String(e) }; });
`;
const WORKER = `import { Random, compile } from 'skelwy';
onmessage = ({ data }) => postMessage(
  data.map((c) => compile(c.pattern, { collapse: true }).distinctNames(c.count, new Random(BigInt(c.seed)))),
);
`;
const html = (script) =>
  `<!doctype html><title>game</title><link rel="icon" href="data:,"><script ${script}></script>`;

let app; // inside web/, so that 'skelwy' is found in web/node_modules
let browser;

before(async () => {
  app = mkdtempSync(new URL('../../bundler-app-', import.meta.url).pathname);
  writeFileSync(join(app, 'main.js'), MAIN);
  writeFileSync(join(app, 'worker.js'), WORKER);
  writeFileSync(join(app, 'index.html'), html('type="module" src="./main.js"'));
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await Promise.all(servers.map((server) => server.close()));
  rmSync(app, { recursive: true, force: true });
});

async function namesAt(url) {
  const page = await browser.context.newPage();
  const problems = [];
  page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('response', (r) => r.status() >= 400 && problems.push(`HTTP ${r.status()}: ${r.url()}`));
  await page.goto(url);
  const result = await (await page.waitForFunction(() => window.result, null, { timeout: 60000 })).jsonValue();
  await page.close();
  assert.deepEqual(problems, []);
  return result;
}

// Served until the browser has closed: a server closed first waits for
// the connections the browser keeps open.
const servers = [];

async function servedNames(dir) {
  const server = await serve(dir);
  servers.push(server);
  return namesAt(server.url);
}

test('vite build: the page and its module worker draw Node\'s names', async () => {
  const outDir = join(app, 'vite-dist');
  await build({ root: app, logLevel: 'warn', build: { outDir } });
  assert.deepEqual(await servedNames(outDir), { names: expected, worker: expected });
});

test('the vite dev server: the page and its module worker draw Node\'s names', async () => {
  const server = await createServer({ root: app, logLevel: 'warn', server: { host: '127.0.0.1', port: 0 } });
  await server.listen();
  try {
    const { port } = server.httpServer.address();
    assert.deepEqual(await namesAt(`http://127.0.0.1:${port}/`), { names: expected, worker: expected });
  } finally {
    await server.close();
  }
});

test('webpack 5: the page and its module worker draw Node\'s names', async () => {
  const outDir = join(app, 'webpack-dist');
  const stats = await new Promise((resolve, reject) =>
    webpack({ mode: 'production', context: app, entry: './main.js', output: { path: outDir } }, (e, s) =>
      e ? reject(e) : resolve(s),
    ),
  );
  assert.ok(!stats.hasErrors(), stats.toString('errors-only'));
  writeFileSync(join(outDir, 'index.html'), html('src="main.js"'));
  assert.deepEqual(await servedNames(outDir), { names: expected, worker: expected });
});
