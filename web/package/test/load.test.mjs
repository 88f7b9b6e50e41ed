// How the package gets its engine in Node: init() from each kind of source,
// a wrong file's error and the fetches it took, and the CommonJS entry.
// Each case runs in a Node process of its own, since an engine once loaded
// stays for the process.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';

import { Random, compile } from 'skelwy';

const WEB = new URL('../../', import.meta.url).pathname;
const PACKAGE_DIR = dirname(createRequire(import.meta.url).resolve('skelwy/package.json'));
const WASM = readFileSync(join(PACKAGE_DIR, 'engine.wasm'));

// What the case prints, as JSON. Not execFileSync: this process serves
// what the case fetches.
async function run(script, { type = 'module' } = {}) {
  const options = { cwd: WEB, encoding: 'utf8', timeout: 60000 };
  const { stdout } = await promisify(execFile)('node', [`--input-type=${type}`, '-e', script], options);
  return JSON.parse(stdout);
}

const expected = compile('!BVs<v|(dim)>', { collapse: true }).distinctNames(20, new Random(2024));
const DRAW = "compile('!BVs<v|(dim)>', { collapse: true }).distinctNames(20, new Random(2024))";

let server;
let base;
const asked = [];

before(async () => {
  server = createServer((req, res) => {
    asked.push(req.url);
    if (req.url === '/engine.wasm') res.writeHead(200, { 'Content-Type': 'application/wasm' }).end(WASM);
    else if (req.url === '/page.wasm') {
      // What a development server gives for a file it does not have.
      res.writeHead(200, { 'Content-Type': 'text/html' }).end('<!doctype html>\n<html><body>app</body></html>');
    } else res.writeHead(404).end();
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  base = `http://127.0.0.1:${server.address().port}`;
});

after(() => new Promise((ok) => server.close(ok)));

const fetchesOf = (path) => asked.filter((p) => p === path).length;

test('init() takes the engine from a URL, a Response, bytes or a module, and draws the same names', async () => {
  const wasmFile = join(PACKAGE_DIR, 'engine.wasm');
  const sources = {
    'nothing (the package\'s own)': 'undefined',
    'an http URL string': `'${base}/engine.wasm'`,
    'a URL object': `new URL('${base}/engine.wasm')`,
    'a file: URL': `new URL('file://${wasmFile}')`,
    'a path': `'${wasmFile}'`,
    'a Response': `await fetch('${base}/engine.wasm')`,
    'an ArrayBuffer': `(await (await fetch('${base}/engine.wasm')).arrayBuffer())`,
    'a Uint8Array': `readFileSync('${wasmFile}')`,
    'a WebAssembly.Module': `await WebAssembly.compile(readFileSync('${wasmFile}'))`,
  };
  for (const [what, from] of Object.entries(sources)) {
    const names = await run(`import { readFileSync } from 'node:fs';
      import { Random, compile, init } from 'skelwy';
      const from = ${from};
      await init(from);
      await init(from);
      console.log(JSON.stringify(${DRAW}));`);
    assert.deepEqual(names, expected, what);
  }
});

test('a URL is fetched once however many init() calls wait for it', async () => {
  asked.length = 0;
  const names = await run(`import { Random, compile, init } from 'skelwy';
    const url = '${base}/engine.wasm';
    await Promise.all([init(url), init(url), init(new URL(url))]);
    await init(url);
    console.log(JSON.stringify(${DRAW}));`);
  assert.deepEqual(names, expected);
  assert.equal(fetchesOf('/engine.wasm'), 1);
});

test('a file that is not the engine gives an error naming it, after one fetch, and a later init() still works', async () => {
  asked.length = 0;
  const result = await run(`import { Random, compile, init } from 'skelwy';
    const errors = [];
    for (const from of ['${base}/page.wasm', '${base}/missing.wasm', new Uint8Array([60, 104, 116, 109, 108, 62]),
                        new Uint8Array([0x7f, 0x45, 0x4c, 0x46, 2, 1, 1, 0]), 42, {},
                        '/no/such/engine.wasm', 'http://127.0.0.1:1/engine.wasm']) {
      try {
        await init(from);
        errors.push('loaded');
      } catch (e) {
        errors.push(e.constructor.name + ': ' + e.message);
      }
    }
    await init('${base}/engine.wasm');
    console.log(JSON.stringify({ errors, names: ${DRAW} }));`);
  const [html, missing, bytes, binary, number, object, path, refused] = result.errors;
  assert.match(html, new RegExp(`^Error: skelwy: ${base}/page.wasm is not WebAssembly: it begins "<!doctype html> <html>`));
  assert.match(html, /served as text\/html/);
  assert.equal(missing, `Error: skelwy: could not load the engine from ${base}/missing.wasm: HTTP 404`);
  assert.match(bytes, /^Error: skelwy: the bytes given are not WebAssembly: it begins "<html>"\.$/);
  // Bytes that are no text show their control characters escaped.
  assert.equal(binary, 'Error: skelwy: the bytes given are not WebAssembly: it begins "\\x7fELF\\x02\\x01\\x01\\x00".');
  // A file or server that is not there is named too.
  assert.match(path, /^Error: skelwy: could not load the engine from file:\/\/\/no\/such\/engine\.wasm: .*ENOENT/);
  assert.match(refused, /^Error: skelwy: could not load the engine from http:\/\/127\.0\.0\.1:1\/engine\.wasm: /);
  assert.match(number, /^TypeError: init\(\) takes a URL, a Response, bytes or a WebAssembly.Module, not number/);
  assert.match(object, /not an object$/);
  assert.equal(fetchesOf('/page.wasm'), 1);
  assert.equal(fetchesOf('/missing.wasm'), 1);
  assert.deepEqual(result.names, expected);
});

test('require() gives the ES module\'s names and a default export, with no init() needed', async () => {
  const esm = await run(`import * as skelwy from 'skelwy';
    console.log(JSON.stringify({ names: Object.keys(skelwy).sort(), defaults: Object.keys(skelwy.default).sort() }));`);
  const cjs = await run(
    `const skelwy = require('skelwy');
    const { Random, compile } = skelwy;
    const names = ${DRAW};
    console.log(JSON.stringify({
      exports: Object.keys(skelwy).sort(),
      defaults: Object.keys(skelwy.default).sort(),
      same: skelwy.default.compile === compile,
      drawn: names,
    }));`,
    { type: 'commonjs' },
  );
  assert.deepEqual(cjs.drawn, expected);
  assert.deepEqual(cjs.exports, esm.names);
  assert.deepEqual(cjs.defaults, esm.defaults);
  assert.deepEqual(esm.names, [...esm.defaults, 'default'].sort());
  assert.ok(cjs.same);
  // init() is there too, and resolves once the engine is in hand.
  const later = await run(
    `const { init, Random, compile } = require('skelwy');
    init().then(() => console.log(JSON.stringify(${DRAW})));`,
    { type: 'commonjs' },
  );
  assert.deepEqual(later, expected);
});
