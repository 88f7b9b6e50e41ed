// Prints the npm package's figures on this machine: the tarball's size, the
// time to import it in a fresh Node process, the engine's memory over many
// compiles (1,000,000 unless given: node package/measure.mjs 200000; with
// node --expose-gc, the JS heap is collected before it is read), and
// the speed of drawing. Figures only; nothing here passes or fails. Run from
// web/ with the tarball installed there, as .ci/steps/50-web.sh does.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';

const IMPORTS = 9;
const COMPILES = Number(process.argv[2] ?? 1000000);

const packageDir = dirname(createRequire(import.meta.url).resolve('skelwy/package.json'));
const { version } = JSON.parse(readFileSync(join(packageDir, 'package.json'), 'utf8'));
const tarball = new URL(`../../build/web/skelwy-${version}.tgz`, import.meta.url).pathname;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;
const mib = (n) => `${(n / 2 ** 20).toFixed(1)} MiB`;

const unpacked = readdirSync(packageDir).reduce((sum, f) => sum + statSync(join(packageDir, f)).size, 0);
const wasm = statSync(join(packageDir, 'engine.wasm')).size;
console.log(`tarball ${tarball.split('/').pop()}: ${kib(statSync(tarball).size)}` +
  ` (unpacked ${kib(unpacked)}, of which engine.wasm ${kib(wasm)})`);

// In a fresh process each time: the time from the import statement to the
// engine ready, and the whole process with it against an empty one.
const importMs = [];
const withImport = [];
const bare = [];
for (let i = 0; i < IMPORTS; i++) {
  const code =
    "const t = performance.now(); await (await import('skelwy')).init(); console.log(performance.now() - t);";
  let t = performance.now();
  const cwd = new URL('.', import.meta.url).pathname;
  importMs.push(Number(execFileSync('node', ['--input-type=module', '-e', code], { cwd, encoding: 'utf8' })));
  withImport.push(performance.now() - t);
  t = performance.now();
  execFileSync('node', ['--input-type=module', '-e', '']);
  bare.push(performance.now() - t);
}
console.log(`import, median of ${IMPORTS} fresh processes:` +
  ` ${median(importMs).toFixed(1)} ms to the engine ready;` +
  ` whole process ${median(withImport).toFixed(0)} ms against ${median(bare).toFixed(0)} ms for an empty one`);

const { Random, compile, compileDictionary, findTemplate } = await import('skelwy');
const { engineMemory } = await import(pathToFileURL(join(packageDir, 'cache.js')));

// Every compile a new pattern, one name drawn from it, the pattern then
// dropped: the engine's memory must stay flat however many there were.
const rng = new Random(1);
let next = 1000;
const start = performance.now();
let last = start;
let lastCount = 0;
console.log(`${COMPILES.toLocaleString('en')} compiles of distinct patterns, each drawn from once:`);
for (let i = 1; i <= COMPILES; i++) {
  compile(`<s|v>(${i}|x)C`).draw(rng);
  if (i === next || i === COMPILES) {
    const now = performance.now();
    globalThis.gc?.(); // with --expose-gc: the JS heap that is still held
    const { heap, used, patterns } = engineMemory();
    const { rss, heapUsed } = process.memoryUsage();
    console.log(`  ${i.toLocaleString('en').padStart(9)}: engine ${mib(heap)} taken, ${kib(used)} in use,` +
      ` ${patterns} patterns held; process RSS ${mib(rss)}, JS heap ${mib(heapUsed)};` +
      ` ${(((now - last) * 1000) / (i - lastCount)).toFixed(1)} µs a compile since the line before`);
    last = now;
    lastCount = i;
    next *= 10;
  }
}
console.log(`  all: ${(((performance.now() - start) * 1000) / COMPILES).toFixed(1)} µs a compile and draw`);

const batch = compile('BVCs', { collapse: true });
let t = performance.now();
const names = batch.drawMany(1000000, new Random(2));
let ms = performance.now() - t;
const rate = (names.length / ms / 1000).toFixed(2);
console.log(`drawMany(1,000,000) of BVCs: ${ms.toFixed(0)} ms, ${rate} M names a second`);
t = performance.now();
const distinct = batch.distinctNames(1000000, new Random(2));
ms = performance.now() - t;
console.log(`distinctNames(1,000,000) of BVCs: ${ms.toFixed(0)} ms` +
  ` for ${distinct.length.toLocaleString('en')} names`);
const middle = compile(findTemplate('MiddleEarth'), { collapse: true });
const times = [];
for (let i = 0; i < 200; i++) {
  t = performance.now();
  middle.distinctNames(160, new Random(i));
  times.push(performance.now() - t);
}
console.log(`distinctNames(160) of MiddleEarth, the program's default job:` +
  ` ${(median(times) * 1000).toFixed(0)} µs (median of 200)`);

// Many live patterns against one: a million draws taken in turn from 200
// patterns, and from one of them, medians of five.
{
  const many = Array.from({ length: 200 }, (_, i) => compile(`<s|v>(${i}|x)C`, { collapse: true }));
  const perDraw = (patterns) => {
    const runs = [];
    for (let r = 0; r < 5; r++) {
      const rng = new Random(r);
      const t0 = performance.now();
      for (let i = 0; i < 1000000; i++) patterns[i % patterns.length].draw(rng);
      runs.push(performance.now() - t0);
    }
    return median(runs);
  };
  const one = perDraw([many[0]]);
  const all = perDraw(many);
  console.log(`draw() in turn from 200 live patterns: ${all.toFixed(0)} ns a draw against ${one.toFixed(0)} ns` +
    ` from one, ${(all / one).toFixed(2)} times`);
}

// 20,000 patterns over one shared 10,000-word dictionary, all kept alive
// and each drawn from, in a fresh process: what the process and the
// engine grow by.
{
  const code = `
    const { Random, compile, compileDictionary } = await import('skelwy');
    const { engineMemory } = await import(${JSON.stringify(pathToFileURL(join(packageDir, 'cache.js')).href)});
    compile('s').draw();
    globalThis.gc();
    const before = process.memoryUsage().rss;
    const engineBefore = engineMemory();
    const words = Array.from({ length: 10000 }, (_, i) => 'w' + i.toString(36) + 'ord');
    const shared = compileDictionary({ w: words, q: ['a', 'b'] });
    const rng = new Random(1);
    const kept = [];
    const t0 = performance.now();
    for (let i = 0; i < 20000; i++) {
      const p = compile('w(' + i + '|q)w', { dictionary: shared });
      p.draw(rng);
      kept.push(p);
    }
    const ms = performance.now() - t0;
    globalThis.gc();
    const after = engineMemory();
    console.log(JSON.stringify({ rss: process.memoryUsage().rss - before, heap: after.heap - engineBefore.heap,
      used: after.used - engineBefore.used, patterns: after.patterns, ms, alive: kept.length }));`;
  const cwd = new URL('.', import.meta.url).pathname;
  const out = execFileSync('node', ['--expose-gc', '--input-type=module', '-e', code], { cwd, encoding: 'utf8' });
  const { rss, heap, used, patterns, ms } = JSON.parse(out);
  console.log(`20,000 live patterns over one shared 10,000-word dictionary, fresh process: RSS grew ${mib(rss)},` +
    ` the engine's memory ${mib(heap)} (${mib(used)} in use, ${patterns} programs held);` +
    ` ${((ms * 1000) / 20000).toFixed(0)} µs a compile and draw`);
}

// A draw's cost against the command line's, JapaneseNamesDiverse at a
// million draws: the whole `skelwy -c 1000000` process (which de-duplicates
// and prints too, to /dev/null) against one drawMany(1,000,000) and against
// a million draw() calls, medians of five runs each. The program is
// $SKELWY_PROGRAM, or the release build's.
const DRAWS = 1000000;
const RUNS = 5;
const root = new URL('../../', import.meta.url).pathname;
const program = [process.env.SKELWY_PROGRAM, 'build/release/skelwy', 'build/plain-release/skelwy']
  .filter(Boolean)
  .map((p) => (p.startsWith('/') ? p : join(root, p)))
  .find((p) => existsSync(p));
const diverse = compile(findTemplate('JapaneseNamesDiverse'), { collapse: true });
const timed = (work) => {
  const runs = [];
  for (let i = 0; i < RUNS; i++) {
    const t0 = performance.now();
    work(i);
    runs.push(performance.now() - t0);
  }
  return median(runs);
};
const manyMs = timed((i) => diverse.drawMany(DRAWS, new Random(i)));
const oneMs = timed((i) => {
  const r = new Random(i);
  for (let n = 0; n < DRAWS; n++) diverse.draw(r);
});
const ns = (ms) => `${((ms * 1e6) / DRAWS).toFixed(0)} ns a draw`;
if (program) {
  const nativeMs = timed(() =>
    execFileSync(program, ['-c', String(DRAWS), 'JapaneseNamesDiverse'], { stdio: ['ignore', 'ignore', 'inherit'] }),
  );
  console.log(`JapaneseNamesDiverse, ${DRAWS.toLocaleString('en')} draws (medians of ${RUNS}):` +
    ` command line ${ns(nativeMs)}; drawMany ${ns(manyMs)}, ${(manyMs / nativeMs).toFixed(2)} times;` +
    ` draw() ${ns(oneMs)}, ${(oneMs / nativeMs).toFixed(2)} times`);
} else {
  console.log(`JapaneseNamesDiverse, ${DRAWS.toLocaleString('en')} draws (medians of ${RUNS}):` +
    ` drawMany ${ns(manyMs)}; draw() ${ns(oneMs)} (no command line built to compare: set SKELWY_PROGRAM)`);
}
