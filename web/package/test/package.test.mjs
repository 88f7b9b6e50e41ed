// The npm package in Node, as installed from its tarball (`npm install
// build/web/skelwy-<version>.tgz` in web/, as .ci/steps/50-web.sh does):
// names, errors and counts against what the C++ library gives (the native
// program of web/test/native), options, the built-in lists, bad arguments,
// and memory running out.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';

import {
  Pattern,
  PatternError,
  Random,
  WorkLimitError,
  builtinDictionary,
  compile,
  findTemplate,
  symbols,
  templates,
  version,
} from 'skelwy';

const ROOT = new URL('../../../', import.meta.url).pathname;
const NATIVE = process.env.SKELWY_NATIVE_NAMES ?? resolve(ROOT, 'build/web-native/native_names');
const PACKAGE_DIR = dirname(createRequire(import.meta.url).resolve('skelwy/package.json'));

// What the C++ library draws, compiled as the command line compiles it.
function nativeNames(pattern, count, seed) {
  const out = execFileSync(NATIVE, [pattern, String(count), String(seed)], { encoding: 'utf8' });
  return out.split('\n').slice(0, -1);
}

function nativeError(pattern) {
  const run = spawnSync(NATIVE, [pattern, '1', '0'], { encoding: 'utf8' });
  assert.equal(run.status, 1, `native_names ${JSON.stringify(pattern)}`);
  return run.stderr.replace(/\n$/, '');
}

test('names are the C++ library\'s for the same pattern, options and seed', () => {
  const cases = [
    { pattern: '!BVs<v|(dim)>', count: 40, seed: 2024 },
    { pattern: 'BVCs', count: 500, seed: 0 },
    // Seeds past 2^53, which only a BigInt holds.
    { pattern: 'BVCs', count: 300, seed: 9007199254740993n },
    { pattern: 'sv s', count: 25, seed: 18446744073709551615n },
    // Few names next to the draws: the library counts them first.
    { pattern: '(a|b)(c|d)', count: 1000, seed: 5 },
    { pattern: findTemplate('MiddleEarth'), count: 160, seed: 77 },
    { pattern: findTemplate('Pokemon'), count: 2000, seed: 123456789 },
  ];
  for (const { pattern, count, seed } of cases) {
    const what = `${pattern} ${count} ${seed}`;
    const p = compile(pattern, { collapse: true });
    const names = p.distinctNames(count, new Random(seed));
    assert.deepEqual(names, nativeNames(pattern, count, seed), what);
    // Many at once, and one at a time, are the same draws.
    assert.deepEqual([...new Set(p.drawMany(count, new Random(seed)))], names, what);
    const rng = new Random(seed);
    const single = Array.from({ length: 20 }, () => p.draw(rng));
    assert.deepEqual(single, p.drawMany(20, new Random(seed)), what);
  }
  // A number seed and a BigInt seed are one seed; a generator goes on.
  const p = compile('BVCs');
  assert.deepEqual(p.drawMany(5, new Random(42)), p.drawMany(5, new Random(42n)));
  const rng = new Random(42);
  assert.notDeepEqual(p.drawMany(5, rng), p.drawMany(5, rng));
  // Without a generator, a random seed.
  assert.equal(typeof p.draw(), 'string');
  assert.equal(p.drawMany(3).length, 3);
  assert.notDeepEqual(p.drawMany(20, new Random()), p.drawMany(20, new Random()));
});

test('a Random is the library\'s RandomSource, and draws take the same words from it', () => {
  // RandomSource(seed)'s first words, from the C++ library.
  const zero = new Random(0);
  assert.deepEqual([zero.nextUint64(), zero.nextUint64()], [0x99ec5f36cb75f2b4n, 0xbf6e1f784956452an]);
  assert.equal(new Random(2n ** 64n - 1n).nextUint64(), 0x8f5520d52a7ead08n);
  // A batch takes the words its single draws would.
  const p = compile('!BVs<v|(dim)>');
  const batch = new Random(9);
  const single = new Random(9);
  p.drawMany(25, batch);
  for (let i = 0; i < 25; i++) p.draw(single);
  assert.equal(batch.nextUint64(), single.nextUint64());
});

test('a pattern that does not compile throws the command line\'s error', () => {
  const cases = [
    { pattern: 'a|b', code: 'invalid split', position: 1 },
    { pattern: 'a)', code: 'empty stack', position: 1 },
    { pattern: '(a>', code: 'unbalanced group', position: 2 },
    { pattern: '<(a>)', code: 'unbalanced group', position: 3 },
    // A group left open: no place in the text, the bracket beside it.
    { pattern: '(ab', code: 'unbalanced group', position: null, openBracket: 0 },
    // Inside a group closed: the innermost bracket still open.
    { pattern: 'a(<b>(c', code: 'unbalanced group', position: null, openBracket: 5 },
    { pattern: '', code: 'empty stack', position: null },
    { pattern: ' \t ', code: 'empty stack', position: null },
    // Positions and brackets are bytes of the UTF-8 of the trimmed pattern.
    { pattern: '  a|b', code: 'invalid split', position: 1 },
    { pattern: '\u3000\u{1D51E}é|x', code: 'invalid split', position: 6 },
    { pattern: ' 日\u{1D51E}(a', code: 'unbalanced group', position: null, openBracket: 7 },
  ];
  for (const { pattern, code, position, openBracket = null } of cases) {
    const what = JSON.stringify(pattern);
    assert.throws(
      () => compile(pattern),
      (e) => {
        assert.ok(e instanceof PatternError && e instanceof Error, what);
        assert.equal(e.name, 'PatternError', what);
        assert.equal(e.message, nativeError(pattern), what);
        assert.equal(e.message, position === null ? code : `pos: ${position} error: ${code}`, what);
        assert.equal(e.code, code, what);
        assert.equal(e.position, position, what);
        assert.equal(e.openBracket, openBracket, what);
        return true;
      },
    );
  }
});

function nativeCount(pattern, cap) {
  const out = execFileSync(NATIVE, ['--count', pattern, String(cap)], { encoding: 'utf8' });
  const [, count, bound, ways] = /^(\d+) (exact|more than|at least) (\d+)\n$/.exec(out);
  return { count: BigInt(count), bound, ways: BigInt(ways) };
}

// Capitalizers nested around "ß" case the whole text inside them at every
// level: work that grows with the depth times the name.
const COSTLY = `(a|b)${'(!ß'.repeat(200)}${')'.repeat(200)}`;

test('a draw past the work limit throws a WorkLimitError, and ends a batch without an empty name', () => {
  const rng = new Random(5);
  const name = compile(COSTLY, { drawWorkLimit: 0 }).draw(rng);
  const bytes = new TextEncoder().encode(name).length;
  assert.ok(bytes > 400, name);
  const after = rng.nextUint64();
  for (const drawWorkLimit of [20 * bytes, BigInt(20 * bytes)]) {
    const small = compile(COSTLY, { drawWorkLimit });
    const limited = new Random(5);
    assert.throws(
      () => small.draw(limited),
      (e) => {
        assert.ok(e instanceof WorkLimitError && e instanceof Error && !(e instanceof PatternError));
        assert.deepEqual([e.name, e.message, e.code], ['WorkLimitError', 'work limit', 'work limit']);
        return true;
      },
    );
    // The draw used up the generator as a finished one: the next is the same.
    assert.equal(limited.nextUint64(), after);
    // A batch stops at that draw, with the names before it: here none.
    assert.deepEqual(small.drawMany(3, new Random(5)), []);
    assert.deepEqual(small.distinctNames(3, new Random(5)), []);
  }
  // The default limit draws it.
  assert.equal(compile(COSTLY).draw(new Random(5)), name);
});

test('counting gives the library\'s counts and bounds, as numbers or BigInts as the cap was', () => {
  const cases = [
    { pattern: '(a|b)(c|d)', cap: 100, expected: { count: 4, bound: 'exact', ways: 4 } },
    { pattern: '(a|b)(c|d)', cap: 3, expected: { count: 3, bound: 'more than', ways: 4 } },
    { pattern: '(a|ab)(c|bc)', cap: 100, expected: { count: 3, bound: 'exact', ways: 4 } },
    { pattern: 'BVCs', cap: 1000 },
    // A million ways to one name.
    { pattern: '(a|a)'.repeat(20), cap: 100000 },
    { pattern: findTemplate('Pokemon'), cap: 1000000 },
    { pattern: 's', cap: (1n << 64n) - 2n },
  ];
  for (const { pattern, cap, expected } of cases) {
    const what = `${pattern} ${cap}`;
    const native = nativeCount(pattern, cap);
    if (expected) {
      const { count, bound, ways } = expected;
      assert.deepEqual(native, { count: BigInt(count), bound, ways: BigInt(ways) }, what);
    }
    const p = compile(pattern, { collapse: true });
    assert.deepEqual(p.countNames(BigInt(cap)), { count: native.count, bound: native.bound }, what);
    assert.equal(p.countWays(BigInt(cap)), native.ways, what);
    if (typeof cap === 'number') {
      assert.deepEqual(p.countNames(cap), { count: Number(native.count), bound: native.bound }, what);
      assert.equal(p.countWays(cap), Number(native.ways), what);
    }
  }
  // The largest cap there is.
  const all = compile('s');
  assert.deepEqual(all.countNames((1n << 64n) - 1n), all.countNames((1n << 64n) - 2n));
});

test('collapse and a dictionary of one\'s own', () => {
  assert.equal(compile('aabbbo').draw(), 'aabbbo');
  assert.equal(compile('aabbbo', { collapse: true }).draw(), 'abbo');

  const letters = { x: ['ka'], y: ['to', 'ri'] };
  for (const dictionary of [letters, new Map(Object.entries(letters))]) {
    const p = compile('xy<s|x>', { dictionary });
    // Letters the dictionary lacks stand for themselves.
    assert.deepEqual(p.distinctNames(200, new Random(1)).sort(), ['karika', 'karis', 'katoka', 'katos']);
    assert.deepEqual(p.countNames(100), { count: 4, bound: 'exact' });
  }
  // Texts may be empty or hold NUL, which crosses both ways.
  assert.deepEqual(compile('x', { dictionary: { x: ['\0', ''] } }).distinctNames(50, new Random(1)).sort(), [
    '',
    '\0',
  ]);
  assert.equal(compile('a\0b').draw(), 'a\0b');
  // Any one character is a letter; the pattern keeps its own copy.
  const texts = ['ö', '𝔞'];
  const p = compile('𝔵!𝔵', { dictionary: { '𝔵': texts } });
  texts.push('changed');
  assert.deepEqual(p.distinctNames(100, new Random(3)).sort(), ['öÖ', 'ö𝔞', '𝔞Ö', '𝔞𝔞']);

  // The built-in letters, given as a dictionary, are the letters without one.
  const builtin = builtinDictionary();
  assert.deepEqual(Object.keys(builtin).sort(), symbols().map((s) => s.letter).sort());
  assert.deepEqual(
    compile('!BVs<v|(dim)>', { dictionary: builtin }).drawMany(50, new Random(9)),
    compile('!BVs<v|(dim)>').drawMany(50, new Random(9)),
  );
  builtin.s = ['zz'];
  assert.notDeepEqual(builtinDictionary().s, ['zz']);
});

test('templates, symbol letters and the version are the library\'s', () => {
  const list = templates();
  assert.equal(list.length, 21);
  assert.deepEqual(list.map((t) => t.name), [...list.map((t) => t.name)].sort());
  for (const { name, pattern } of list) {
    assert.equal(findTemplate(name), pattern);
    assert.ok(compile(pattern).draw(new Random(1)).length > 0, name);
  }
  assert.equal(findTemplate('pokemon'), null);
  assert.equal(findTemplate(' Pokemon'), null);
  list[0].pattern = 'changed';
  assert.notEqual(templates()[0].pattern, 'changed');

  assert.deepEqual(symbols().map((s) => s.letter), ['s', 'v', 'V', 'c', 'B', 'C', 'i', 'm', 'M', 'D', 'd']);
  assert.equal(symbols()[0].meaning, 'generic syllable');

  const cmake = readFileSync(join(ROOT, 'CMakeLists.txt'), 'utf8');
  const programVersion = /project\(skelwy VERSION ([0-9.]+)/.exec(cmake)[1];
  assert.equal(version, programVersion);
  const manifest = JSON.parse(readFileSync(join(PACKAGE_DIR, 'package.json'), 'utf8'));
  assert.equal(manifest.version, programVersion);
});

test('the package holds its declarations, licence and both entry points', () => {
  const manifest = JSON.parse(readFileSync(join(PACKAGE_DIR, 'package.json'), 'utf8'));
  assert.equal(manifest.name, 'skelwy');
  assert.equal(manifest.type, 'module');
  assert.equal(manifest.license, 'MIT');
  assert.equal(manifest.types, './index.d.ts');
  const files = ['index.d.ts', 'index.js', 'node.js', 'core.js', 'engine.mjs', 'engine.wasm', 'LICENSE', 'README.md'];
  for (const file of files) {
    assert.ok(existsSync(join(PACKAGE_DIR, file)), file);
  }
  assert.deepEqual(Object.keys(manifest.exports['.']), ['types', 'node', 'default']);
});

test('bad arguments throw a TypeError or a RangeError, and the engine goes on', () => {
  const p = compile('BVCs');
  const rng = new Random(1);
  const cases = [
    [TypeError, () => compile(42)],
    [TypeError, () => compile()],
    [TypeError, () => compile(new String('s'))],
    [TypeError, () => compile('s', null)],
    [TypeError, () => compile('s', 'collapse')],
    [TypeError, () => compile('s', { collapse: 1 })],
    [TypeError, () => compile('s', { colapse: true })],
    [TypeError, () => compile('s', { drawWorkLimit: '1' })],
    [TypeError, () => compile('s', { drawWorkLimit: null })],
    [RangeError, () => compile('s', { drawWorkLimit: -1 })],
    [RangeError, () => compile('s', { drawWorkLimit: 0.5 })],
    [RangeError, () => compile('s', { drawWorkLimit: 1n << 64n })],
    [TypeError, () => compile('s', { dictionary: [['s', ['a']]] })],
    [TypeError, () => compile('s', { dictionary: { s: 'ab' } })],
    [TypeError, () => compile('s', { dictionary: { s: ['a', 1] } })],
    [RangeError, () => compile('s', { dictionary: { ab: ['a'] } })],
    [RangeError, () => compile('s', { dictionary: { '': ['a'] } })],
    // Lone surrogates, which have no UTF-8.
    [RangeError, () => compile('a\uD800')],
    [RangeError, () => compile('\uDC00b')],
    [RangeError, () => compile('s', { dictionary: { s: ['x\uDBFF'] } })],
    [RangeError, () => compile('s', { dictionary: { '\uD800': ['x'] } })],
    [RangeError, () => findTemplate('\uD83D')],
    [TypeError, () => findTemplate(undefined)],
    [TypeError, () => new Random('1')],
    [TypeError, () => new Random(null)],
    [TypeError, () => Random(1)],
    [RangeError, () => new Random(-1)],
    [RangeError, () => new Random(-1n)],
    [RangeError, () => new Random(1.5)],
    [RangeError, () => new Random(NaN)],
    [RangeError, () => new Random(2 ** 53)],
    [RangeError, () => new Random(1n << 64n)],
    [TypeError, () => new Pattern()],
    [TypeError, () => p.draw({})],
    [TypeError, () => p.draw(null)],
    [TypeError, () => p.draw(2024)],
    [TypeError, () => Pattern.prototype.draw.call({}, rng)],
    [TypeError, () => p.drawMany('3', rng)],
    [TypeError, () => p.drawMany(undefined, rng)],
    [RangeError, () => p.drawMany(-1, rng)],
    [RangeError, () => p.drawMany(2.5, rng)],
    [RangeError, () => p.drawMany(Infinity, rng)],
    [RangeError, () => p.drawMany(2 ** 32, rng)],
    [RangeError, () => p.distinctNames(-1, rng)],
    [RangeError, () => p.distinctNames(1n << 63n, rng)],
    [RangeError, () => p.distinctNames(Number.MAX_VALUE, rng)],
    [TypeError, () => p.distinctNames(10, 'rng')],
    [TypeError, () => p.countNames('5')],
    [RangeError, () => p.countNames(-1)],
    [RangeError, () => p.countNames(1n << 64n)],
    [RangeError, () => p.countWays((1n << 64n) - 1n)],
  ];
  for (const [type, call] of cases) assert.throws(call, type, call.toString());
  // None of it reached the engine or moved the generator.
  assert.deepEqual(p.drawMany(10, rng), p.drawMany(10, new Random(1)));
  // Counts of nothing, and huge counts of a pattern with few names.
  assert.deepEqual(p.drawMany(0, rng), []);
  assert.deepEqual(p.distinctNames(0n, rng), []);
  const few = compile(findTemplate('Pokemon'));
  assert.equal(few.distinctNames((1n << 63n) - 1n, rng).length, few.countNames(1e6).count);
});

test('more patterns alive than the engine keeps draw as they did', () => {
  // Past the engine's share, a pattern's program is dropped and compiled
  // again when next used; its names must not change.
  const patterns = Array.from({ length: 300 }, (_, i) =>
    compile(`<s|v>(${i}|x)C`, { collapse: i % 2 === 0 }),
  );
  const first = patterns.map((p, i) => p.drawMany(8, new Random(i)));
  for (let round = 0; round < 2; round++) {
    patterns.forEach((p, i) => assert.deepEqual(p.drawMany(8, new Random(i)), first[i], p.source));
  }
  assert.equal(patterns[17].source, '<s|v>(17|x)C');
});

test('running out of memory throws a RangeError, and the engine starts again', () => {
  const kept = compile('!BVs<v|(dim)>', { collapse: true });
  const before = kept.distinctNames(40, new Random(2024));
  // Names of some 600 kB each: a few thousand fill the engine's 1 GiB.
  const huge = compile('s'.repeat(200000));
  const rng = new Random(7);
  assert.throws(
    () => huge.drawMany(10000, rng),
    (e) => e instanceof RangeError && /out of memory/.test(e.message),
  );
  // The generator is as it was, and patterns compiled before still draw.
  assert.deepEqual(huge.drawMany(1, rng), huge.drawMany(1, new Random(7)));
  assert.deepEqual(kept.distinctNames(40, new Random(2024)), before);
  assert.deepEqual(compile('(foo|bar)').distinctNames(10, new Random(1)).sort(), ['bar', 'foo']);
  // The largest count an array holds, of a one-letter pattern.
  assert.throws(() => compile('a').drawMany(2 ** 32 - 1, rng), RangeError);
  assert.deepEqual(kept.distinctNames(40, new Random(2024)), before);
});
