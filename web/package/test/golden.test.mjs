// The package against the names every build and binding must draw
// (testing/golden/names.tsv, described in its README): five draws from
// Random(seed) for each row, with the row's options, and the generator's
// next word after them.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { Random, compile } from 'skelwy';

const GOLDEN = new URL('../../../testing/golden/names.tsv', import.meta.url);

function readGolden() {
  const dictionary = {};
  const rows = [];
  for (const line of readFileSync(GOLDEN, 'utf8').split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    const fields = line.split('\t');
    if (fields[0] === 'letter') {
      dictionary[fields[1]] = fields.slice(2);
      continue;
    }
    assert.equal(fields.length, 9, line);
    const [options, seed, pattern, next, ...names] = fields;
    const set = new Set(options === '-' ? [] : options.split(','));
    rows.push({ set, seed: BigInt(seed), pattern, next: BigInt(`0x${next}`), names });
  }
  return rows.map(({ set, ...row }) => ({
    ...row,
    options: { collapse: set.has('collapse'), dictionary: set.has('dictionary') ? dictionary : null },
  }));
}

test('every row of the golden file draws its names and leaves its next word', () => {
  const rows = readGolden();
  assert.ok(rows.length > 100, `${rows.length} rows`);
  assert.ok(rows.some((r) => r.options.dictionary) && rows.some((r) => !r.options.collapse));
  for (const { options, seed, pattern, next, names } of rows) {
    const what = `${JSON.stringify(pattern)} ${seed} ${JSON.stringify(options)}`;
    const p = compile(pattern, options);
    const rng = new Random(seed);
    assert.deepEqual(Array.from({ length: 5 }, () => p.draw(rng)), names, what);
    assert.equal(rng.nextUint64(), next, what);
    // Five at once take the same words.
    const batch = new Random(seed);
    assert.deepEqual(p.drawMany(5, batch), names, what);
    assert.equal(batch.nextUint64(), next, what);
  }
});
