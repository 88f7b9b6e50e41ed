// Every example of the package's README type-checks under `tsc --strict`
// against the package's declarations, as installed in web/node_modules: a
// ```js or ```ts block is a module of its own; one that calls require()
// is a CommonJS one.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { symbols, syntax } from 'skelwy';

const README = new URL('../README.md', import.meta.url);
// The README as the package ships it, its tables written in by the build.
const SHIPPED = new URL('../../node_modules/skelwy/README.md', import.meta.url);
const WEB = new URL('../../', import.meta.url).pathname;

test('the README\'s examples type-check under tsc --strict', () => {
  const blocks = [...readFileSync(README, 'utf8').matchAll(/^```(js|ts)\n([\s\S]*?)^```$/gm)].map((m) => m[2]);
  assert.ok(blocks.length >= 3, `${blocks.length} examples`);
  // Inside web/, whose package.json makes .ts files ES modules and whose
  // node_modules holds the package.
  const dir = mkdtempSync(join(WEB, 'readme-examples-'));
  try {
    const files = blocks.map((code, i) => {
      const commonjs = /\brequire\(/.test(code);
      const file = `example${i}.${commonjs ? 'cts' : 'ts'}`;
      // CommonJS's require, typed as Node.js types it for this package.
      const preamble = commonjs ? "declare function require(id: 'skelwy'): typeof import('skelwy');\n" : '';
      writeFileSync(join(dir, file), preamble + code);
      return file;
    });
    const compilerOptions = {
      strict: true,
      noEmit: true,
      target: 'es2022',
      lib: ['es2022', 'dom'],
      module: 'nodenext',
      moduleResolution: 'nodenext',
      types: [],
    };
    writeFileSync(join(dir, 'tsconfig.json'), JSON.stringify({ compilerOptions, files }));
    const tsc = join(WEB, 'node_modules/.bin/tsc');
    try {
      execFileSync(tsc, ['-p', dir], { encoding: 'utf8' });
    } catch (e) {
      assert.fail(`tsc on the README's examples:\n${e.stdout}`);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the README the package ships has the engine\'s tables of letters and syntax characters', () => {
  const text = readFileSync(SHIPPED, 'utf8');
  const section = text.slice(text.indexOf('## The pattern language'), text.indexOf('## API'));
  // Rows of two cells, the first a code span; a bar in a cell is escaped.
  const rows = [...section.matchAll(/^\| `((?:\\\||[^`])+)` \| (.+) \|$/gm)].map(([, key, words]) => [
    key.replace(/\\\|/g, '|'),
    words,
  ]);
  const engine = [
    ...symbols().map(({ letter, meaning }) => [letter, meaning]),
    ...syntax().map(({ character, meaning }) => [character, meaning]),
  ];
  assert.deepEqual(rows, engine);
});
