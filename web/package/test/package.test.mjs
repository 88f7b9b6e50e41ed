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
import { pathToFileURL } from 'node:url';

import {
  Pattern,
  PatternError,
  Random,
  WorkLimitError,
  builtinDictionary,
  compile,
  compileDictionary,
  findTemplate,
  learn,
  symbols,
  syntax,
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

test('a large batch is the same draws as one at a time', () => {
  // Thousands of names cut from one block: empty ones, prefixes of each
  // other, non-ASCII ones and repeats. Past 65,536 draws, batches and the
  // single draws after that many come from the pattern compiled again
  // with a larger table budget, which must change no name.
  const cases = [
    { pattern: '(a|b)(c|d)', count: 3000 },
    { pattern: '(|a|aa|aaa)', count: 70000 },
    { pattern: '<é|e>(日|x|\u{1D51E})(|b)', count: 70000 },
    { pattern: findTemplate('Pokemon'), count: 6000 },
    { pattern: findTemplate('JapaneseNamesDiverse'), count: 140000 },
    // Repeats of short names among long ones, in and out of ASCII.
    { pattern: '(x|é|abcdefghi|日本語の)(|y)', count: 70000 },
  ];
  for (const { pattern, count } of cases) {
    const p = compile(pattern, { collapse: true });
    const rng = new Random(31);
    const single = Array.from({ length: count }, () => p.draw(rng));
    const batch = new Random(31);
    assert.deepEqual(p.drawMany(count, batch), single, pattern);
    assert.equal(batch.nextUint64(), rng.nextUint64(), pattern);
    assert.deepEqual(p.distinctNames(count, new Random(31)), [...new Set(single)], pattern);
  }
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

test('a Random saves where it stands, in the state form every skelwy library reads', () => {
  const p = compile('!BVs<v|(dim)>', { collapse: true });
  const rng = new Random(2024);
  p.drawMany(17, rng);
  // Through JSON, as a game saves it, and back: the same stream goes on.
  const saved = JSON.parse(JSON.stringify({ rng: rng.getState() })).rng;
  assert.match(saved, /^[0-9a-f]{64}$/);
  const restored = Random.fromState(saved);
  const again = new Random(1);
  again.setState(saved);
  const next = p.drawMany(30, rng);
  assert.deepEqual(p.drawMany(30, restored), next);
  assert.deepEqual(p.drawMany(30, again), next);
  assert.equal(restored.nextUint64(), rng.nextUint64());
  // Saving does not move the generator.
  assert.equal(rng.getState(), rng.getState());
  // The C++ library's SaveState for RandomSource(0) begins so.
  assert.equal(new Random(0).getState().slice(0, 16), 'e220a8397b1dcdaf');

  const bad = [
    [RangeError, ''],
    [RangeError, saved.slice(1)],
    [RangeError, saved + '0'],
    [RangeError, saved.toUpperCase()],
    [RangeError, `${saved.slice(0, 63)}g`],
    [RangeError, '0'.repeat(64)],
    [RangeError, ` ${saved.slice(1)}`],
    [TypeError, 42n],
    [TypeError, null],
    [TypeError, { state: saved }],
  ];
  for (const [type, state] of bad) {
    // A text that is no state says so, not that memory ran out.
    const error = type === RangeError ? { name: 'RangeError', message: /^state must be what getState\(\) gives/ } : type;
    assert.throws(() => rng.setState(state), error, String(state));
    assert.throws(() => Random.fromState(state), error, String(state));
  }
  // A refused state leaves the generator as it was.
  assert.equal(rng.getState(), restored.getState());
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
        assert.equal(e.text, nativeError(pattern), what);
        assert.equal(e.text, position === null ? code : `pos: ${position} error: ${code}`, what);
        assert.equal(e.code, code, what);
        assert.equal(e.position, position, what);
        assert.equal(e.openBracket, openBracket, what);
        return true;
      },
    );
  }
});

test('a compile error says in words what is wrong, and where in the string', () => {
  const cases = [
    { pattern: 'ab>', index: 2, reason: 'the ">" at index 2 closes a group that is not open: remove it, or open the group with "<" before it' },
    { pattern: 'a)', index: 1, reason: /^the "\)" at index 1 closes a group that is not open: .* "\(" before it$/ },
    { pattern: 'a|b', index: 1, reason: 'the "|" at index 1 is outside every group: alternatives go inside a group, as in (a|b) or <a|b>' },
    { pattern: '(a>', index: 2, reason: 'the ">" at index 2 closes a group opened with "(": close it with ")"' },
    { pattern: '<a)', index: 2, reason: 'the ")" at index 2 closes a group opened with "<": close it with ">"' },
    { pattern: 'a(<b>(c', index: 5, reason: 'the "(" at index 5 opens a group that is never closed: add ")" where it ends' },
    { pattern: '', index: null, reason: 'the pattern is empty' },
    { pattern: ' \t\u0085 ', index: null, reason: 'the pattern is empty' },
    // Indexes count UTF-16 code units of the string as given, blanks and all.
    { pattern: ' 日\u{1D51E}(a', index: 4, reason: /^the "\(" at index 4 opens/ },
    { pattern: '\u3000\u{1D51E}é|x', index: 4, reason: /^the "\|" at index 4 / },
    { pattern: '\u0085a>', index: 2, reason: /^the ">" at index 2 / },
  ];
  for (const { pattern, index, reason } of cases) {
    assert.throws(
      () => compile(pattern),
      (e) => {
        assert.ok(e instanceof PatternError, JSON.stringify(pattern));
        assert.equal(e.index, index, JSON.stringify(pattern));
        if (index !== null) assert.equal(pattern.codePointAt(index), e.reason.codePointAt(5), JSON.stringify(pattern));
        if (typeof reason === 'string') assert.equal(e.reason, reason);
        else assert.match(e.reason, reason);
        // The message is the words; the command line's text stays beside them.
        assert.equal(e.message, e.reason);
        assert.equal(e.text, nativeError(pattern));
        assert.notEqual(e.message, e.text);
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

test('a draw past the work limit throws a WorkLimitError, in a batch with the names before it', () => {
  const rng = new Random(5);
  const name = compile(COSTLY, { drawWorkLimit: 0 }).draw(rng);
  const bytes = new TextEncoder().encode(name).length;
  assert.ok(bytes > 400, name);
  const after = rng.nextUint64();
  const isLimit = (names) => (e) => {
    assert.ok(e instanceof WorkLimitError && e instanceof Error && !(e instanceof PatternError));
    assert.deepEqual([e.name, e.message, e.code], ['WorkLimitError', 'work limit', 'work limit']);
    assert.deepEqual(e.names, names);
    return true;
  };
  for (const drawWorkLimit of [20 * bytes, BigInt(20 * bytes)]) {
    const small = compile(COSTLY, { drawWorkLimit });
    const limited = new Random(5);
    assert.throws(() => small.draw(limited), isLimit(undefined));
    // The draw used up the generator as a finished one: the next is the same.
    assert.equal(limited.nextUint64(), after);
    // A batch stops at that draw, with the names before it: here none.
    assert.throws(() => small.drawMany(3, new Random(5)), isLimit([]));
    assert.throws(() => small.distinctNames(3, new Random(5)), isLimit([]));
  }
  // A name that is cheap for one seed and past the limit for another: the
  // batch ends at the first costly draw, with the cheap names before it.
  const mixed = `<(a|b)|${'(!ß'.repeat(200)}${')'.repeat(200)}>`;
  const free = compile(mixed, { drawWorkLimit: 0 });
  const limited = compile(mixed, { drawWorkLimit: 64 });
  const all = free.drawMany(40, new Random(11));
  const first = all.findIndex((n) => n.length > 2);
  assert.ok(first > 0, all.join());
  const gen = new Random(11);
  assert.throws(() => limited.drawMany(40, gen), isLimit(all.slice(0, first)));
  const seen = [...new Set(all.slice(0, first))];
  assert.throws(() => limited.distinctNames(40, new Random(11)), isLimit(seen));
  // The default limit draws it, and stops a draw of more than 16 MiB of
  // text (the engine's default, 2^24 bytes) but not one of 15 MiB.
  assert.equal(compile(COSTLY).draw(new Random(5)), name);
  const dictionary = compileDictionary({ x: ['ab'.repeat(1 << 19)] });
  assert.equal(compile('x'.repeat(15), { dictionary }).draw().length, 15 << 20);
  assert.throws(() => compile('x'.repeat(17), { dictionary }).draw(), isLimit(undefined));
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
  // More work than the default counts what the default could not: one
  // name, made by every way of a group of 524,288 alternatives.
  const wide = compile(`(${Array(1 << 19).fill('a').join('|')})`);
  assert.deepEqual(wide.countNames(100, { maxWork: 1 << 26 }), { count: 1, bound: 'exact' });
  assert.deepEqual(wide.countNames(100n, { maxWork: 1n << 26n }), { count: 1n, bound: 'exact' });
  assert.equal(compile('BVCs').countNames(1e6, { maxWork: 1 }).bound, 'at least');
  assert.throws(() => wide.countNames(1, { maxWork: -1 }), RangeError);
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

test('a compiled dictionary draws what its object does, for every pattern that shares it', () => {
  const letters = { x: ['ka', 'to', 'ri'], y: ['', 'n'], '𝔵': ['ö'], s: ['zu'] };
  const shared = compileDictionary(letters);
  assert.equal(shared.size, 4);
  assert.deepEqual(shared.toObject(), letters);
  assert.equal(compileDictionary(shared), shared);
  // Changing the object afterwards changes nothing compiled from it.
  const copy = structuredClone(letters);
  letters.x.push('changed');
  const patterns = ['xy', '!x~y𝔵', '<x|s>(x|s)', 'BVs', '(xy|yx)!<𝔵|x>'];
  for (const pattern of patterns) {
    for (const collapse of [false, true]) {
      const what = `${pattern} ${collapse}`;
      const own = compile(pattern, { collapse, dictionary: copy });
      const p = compile(pattern, { collapse, dictionary: shared });
      assert.deepEqual(p.drawMany(200, new Random(3)), own.drawMany(200, new Random(3)), what);
      assert.deepEqual(p.countNames(1000), own.countNames(1000), what);
    }
  }
  // The built-in letters, compiled, are the letters without a dictionary.
  const builtin = compileDictionary(builtinDictionary());
  const pattern = findTemplate('MiddleEarth');
  assert.deepEqual(
    compile(pattern, { collapse: true, dictionary: builtin }).distinctNames(160, new Random(77)),
    nativeNames(pattern, 160, 77),
  );
});

test('a key that cannot be a letter throws a RangeError naming it', () => {
  const cases = [
    { key: '<', why: /"<" \(U\+003C\) cannot be a symbol letter: it is a syntax character/ },
    { key: '|', why: /"\|" \(U\+007C\).*syntax character/ },
    { key: ' ', why: /" " \(U\+0020\).*white space/ },
    { key: '\u3000', why: /\(U\+3000\).*white space/ },
    { key: '\n', why: /\(U\+000A\).*white space/ },
    { key: '', why: /one character, not ""/ },
    { key: 'ab', why: /one character, not "ab"/ },
    { key: 'x\u0301', why: /one character/ },
  ];
  for (const { key, why } of cases) {
    for (const make of [(d) => compileDictionary(d), (d) => compile('s', { dictionary: d })]) {
      assert.throws(
        () => make({ s: ['a'], [key]: ['b'] }),
        (e) => {
          assert.ok(e instanceof RangeError, JSON.stringify(key));
          assert.match(e.message, why);
          if (key.length === 1) assert.deepEqual([e.code, e.letter], ['invalid letter', key]);
          return true;
        },
      );
    }
  }
  assert.throws(() => compileDictionary([['s', ['a']]]), TypeError);
  assert.throws(() => compileDictionary({ s: 'ab' }), TypeError);
  assert.throws(() => compileDictionary({ s: ['a\uD800'] }), RangeError);
});

test('canMake tells whether some draw makes a name', () => {
  const cases = [
    { pattern: '(bil|bal)(go|bo)', name: 'bilgo', expected: true },
    { pattern: '(bil|bal)(go|bo)', name: 'bilbal', expected: false },
    { pattern: '(bil|bal)(go|bo)', name: '', expected: false },
    { pattern: '!<v|s>', name: 'A', expected: true },
    { pattern: '!<v|s>', name: 'a', expected: false },
    { pattern: '~(abc|d)', name: 'cba', expected: true },
    // Collapsed, as the command line draws it.
    { pattern: 'aab', name: 'ab', collapse: true, expected: true },
    { pattern: 'aab', name: 'aab', collapse: true, expected: false },
    { pattern: 'aab', name: 'aab', expected: true },
    { pattern: 'x𝔵', name: 'x𝔵', expected: true },
  ];
  for (const { pattern, name, collapse = false, expected } of cases) {
    assert.equal(compile(pattern, { collapse }).canMake(name), expected, `${pattern} ${name}`);
  }
  // Every name a template draws, and none it cannot.
  const pokemon = compile(findTemplate('Pokemon'), { collapse: true });
  for (const name of pokemon.distinctNames(200, new Random(5))) assert.equal(pokemon.canMake(name), true, name);
  assert.equal(pokemon.canMake('pikachu!'), false);
  // Out of work: no answer rather than a wrong one.
  assert.equal(compile('ssssssss').canMake('zzzzqqqq', { maxWork: 1 }), null);
  assert.throws(() => pokemon.canMake(42), TypeError);
  assert.throws(() => pokemon.canMake('x', { maxWork: -1 }), RangeError);
});

test('a learned pattern makes every sample, and shows what it learned', () => {
  const drawn = compile(findTemplate('JapaneseNamesDiverse'), { collapse: true }).distinctNames(300, new Random(4));
  const lists = [
    { names: ['Marta', 'Jonas', 'Elin', 'Aino', 'Kristoffer', 'Sigrid'] },
    { names: ['Ann', 'Ann', 'Bo', 'Ægir', 'Zoë', "D'Arcy", 'Jean-Luc', 'ﾅｵｷ', '𝔄𝔩𝔣'] },
    { names: drawn, options: { units: 'syllables' } },
    { names: drawn, options: { units: 'syllablesAndEndings', maxSyllables: 2 } },
    { names: ['x(y)|<z>!~'] },
  ];
  for (const { names, options } of lists) {
    const what = `${names.slice(0, 3)} ${JSON.stringify(options)}`;
    const p = learn(names, options);
    for (const name of names) assert.equal(p.canMake(name), true, `${what}: ${name}`);
    // Its source and letters compile to the same pattern.
    const again = compile(p.source, { dictionary: p.dictionary });
    assert.deepEqual(again.drawMany(100, new Random(8)), p.drawMany(100, new Random(8)), what);
    assert.ok(Object.keys(p.dictionary).every((letter) => !symbols().some((s) => s.letter === letter)), what);
  }
  assert.equal(compile('BVs').dictionary, null);
  assert.deepEqual(compile('x', { dictionary: new Map([['x', ['a']]]) }).dictionary, { x: ['a'] });

  const bad = [
    [RangeError, [], /^learn\(\) needs at least one name$/, 'no names'],
    [RangeError, ['Ann', ''], /^names\[1\] is empty/, 'invalid text'],
    [RangeError, ['Ann', 'B\tob'], /^names\[1\] holds a control character/, 'invalid text'],
    [RangeError, ['a\uD800'], /lone surrogate/],
    [TypeError, 'Ann', /must be an array/],
    [TypeError, ['Ann', 7], /names\[1\] must be a string/],
  ];
  for (const [type, names, message, code] of bad) {
    assert.throws(
      () => learn(names),
      (e) => e instanceof type && message.test(e.message) && e.code === code,
      JSON.stringify(names),
    );
  }
  assert.throws(() => learn(['Ann'], { units: 'words' }), RangeError);
  assert.throws(() => learn(['Ann'], { maxSyllables: -1 }), RangeError);
  assert.throws(() => learn(['Ann'], { unit: 'runs' }), TypeError);
});

test('templates, symbol letters and the version are the library\'s', () => {
  const list = templates();
  // The golden file, which every binding's tests read, heads each template's
  // rows with its name.
  const golden = readFileSync(join(ROOT, 'testing/golden/names.tsv'), 'utf8');
  assert.deepEqual(
    list.map((t) => t.name),
    [...golden.matchAll(/^# (\w+)$/gm)].map((m) => m[1]),
  );
  assert.deepEqual(list.map((t) => t.name), [...list.map((t) => t.name)].sort());
  for (const { name, pattern } of list) {
    assert.equal(findTemplate(name), pattern);
    assert.ok(compile(pattern).draw(new Random(1)).length > 0, name);
  }
  assert.equal(findTemplate('pokemon'), null);
  assert.equal(findTemplate(' Pokemon'), null);
  list[0].pattern = 'changed';
  assert.notEqual(templates()[0].pattern, 'changed');

  // The letters and syntax characters in the C++ library's order, as the
  // project's README lists them (its own test holds it to the library).
  const readme = readFileSync(join(ROOT, 'README.md'), 'utf8');
  const letters = [...readme.matchAll(/^\| (\S) \| (.+) \|$/gm)];
  assert.deepEqual(
    symbols().map((s) => s.letter),
    letters.map((m) => m[1]),
  );
  assert.equal(symbols()[0].meaning, 'generic syllable');
  const language = readme.slice(readme.indexOf('| Pattern | Meaning |'));
  const characters = [...language.matchAll(/^\| `(\\\||[^`\w ])`(?: … `([^`])`)? \|/gm)].flatMap((m) =>
    m.slice(1).filter(Boolean).map((c) => c.replace('\\|', '|')),
  );
  assert.deepEqual(syntax().map((s) => s.character).sort(), characters.sort());
  assert.match(syntax()[0].meaning, /capitali[sz]e/);
  syntax()[0].character = 'changed';
  assert.equal(syntax()[0].character, '!');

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
  const files = ['index.d.ts', 'builtin-names.d.ts', 'index.js', 'node.js', 'index.cjs', 'engine.wasm', 'LICENSE', 'README.md'];
  for (const file of files) {
    assert.ok(existsSync(join(PACKAGE_DIR, file)), file);
  }
  // Every module the entry points import, and they import, is in the
  // package as installed.
  const seen = new Set();
  const visit = (file) => {
    if (seen.has(file)) return;
    seen.add(file);
    assert.ok(existsSync(join(PACKAGE_DIR, file)), `${file}, imported by the package, is not in it`);
    if (!file.endsWith('.js')) return;
    for (const [, imported] of readFileSync(join(PACKAGE_DIR, file), 'utf8').matchAll(/^(?:import|export)\b[^;]*?from '\.\/([^']+)'/gms)) {
      visit(imported);
    }
  };
  visit('index.js');
  visit('node.js');
  assert.ok(seen.has('engine.mjs') && seen.has('engine-wasm.js') && seen.size > 8, [...seen].join(' '));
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

test('more patterns alive than the engine keeps draw as they did', async () => {
  // Past the engine's bound on its memory, the least recently used
  // programs are dropped and compiled again when next used; their names
  // must not change. The bound is set to nothing here, so that every
  // reading of the memory drops all programs but the newest.
  const { boundEngineMemory, engineMemory } = await import(pathToFileURL(join(PACKAGE_DIR, 'cache.js')));
  boundEngineMemory(0);
  try {
    const shared = compileDictionary({ w: ['ka', 'to', 'ri'] });
    const patterns = Array.from({ length: 600 }, (_, i) =>
      compile(`<s|v>(${i}|x)C${'w'.repeat(i % 7)}`, { collapse: i % 2 === 0, dictionary: i % 3 ? null : shared }),
    );
    const first = patterns.map((p, i) => p.drawMany(8, new Random(i)));
    for (let round = 0; round < 2; round++) {
      patterns.forEach((p, i) => assert.deepEqual(p.drawMany(8, new Random(i)), first[i], p.source));
    }
    assert.ok(engineMemory().patterns < 600, `${engineMemory().patterns} programs held`);
    assert.equal(patterns[17].source, '<s|v>(17|x)Cwww');
  } finally {
    boundEngineMemory(64 << 20);
  }
});

test('patterns given the same letters as a plain object share one copy of them', async () => {
  // Each pattern once copied the texts into the engine: a page passing one
  // object of 10,000 words to 200 compiles held 200 copies, past the
  // engine's bound, so every draw compiled again.
  const { engineMemory } = await import(pathToFileURL(join(PACKAGE_DIR, 'cache.js')));
  const words = Array.from({ length: 10000 }, (_, i) => `w${i.toString(36)}`);
  const letters = { x: words, y: ['ka', 'ri'] };
  const alone = compile('xy', { dictionary: compileDictionary(letters) });
  const before = engineMemory().used;
  const patterns = Array.from({ length: 200 }, (_, i) =>
    compile(i % 2 ? `x(${i})y` : `x${i}y`, { dictionary: i % 4 ? letters : new Map(Object.entries(letters)) }),
  );
  const grown = engineMemory().used - before;
  assert.ok(grown < 8 << 20, `200 patterns took ${grown} bytes`);
  assert.deepEqual(patterns[0].drawMany(50, new Random(4)), compile('x0y', { dictionary: letters }).drawMany(50, new Random(4)));
  assert.deepEqual(compile('xy', { dictionary: letters }).drawMany(50, new Random(4)), alone.drawMany(50, new Random(4)));
  assert.deepEqual(patterns[1].dictionary, letters);
  // Letters changed after a compile are the new letters for the next.
  letters.y = ['zu'];
  assert.deepEqual(compile('y', { dictionary: letters }).drawMany(3, new Random(1)), ['zu', 'zu', 'zu']);
  assert.deepEqual(patterns[1].dictionary.y, ['ka', 'ri']);
});

test('running out of memory throws a RangeError, and the engine starts again', () => {
  const kept = compile('!BVs<v|(dim)>', { collapse: true });
  const before = kept.distinctNames(40, new Random(2024));
  const letters = compileDictionary({ x: ['ka', 'to'], y: ['ri', 'n'] });
  const own = compile('xy<x|s>', { dictionary: letters });
  const ownBefore = own.drawMany(30, new Random(3));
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
  // A compiled dictionary is compiled again for the fresh engine.
  assert.deepEqual(own.drawMany(30, new Random(3)), ownBefore);
  assert.deepEqual(compile('xy<x|s>', { dictionary: letters }).drawMany(30, new Random(3)), ownBefore);
  // The largest count an array holds, of a one-letter pattern.
  assert.throws(() => compile('a').drawMany(2 ** 32 - 1, rng), RangeError);
  assert.deepEqual(kept.distinctNames(40, new Random(2024)), before);
});
