"""The names every build and binding draws for a seed, pinned in
testing/golden/names.tsv: the module must draw exactly those."""

import pathlib

import pytest

import skelwy

GOLDEN = pathlib.Path(__file__).resolve().parents[2] / "testing" / "golden" / "names.tsv"


def golden_rows():
    """(options, seed, pattern, next word, names) for each row, and the
    dictionary the rows marked "dictionary" compile with."""
    if not GOLDEN.exists():
        return [], {}
    rows, dictionary = [], {}
    for line in GOLDEN.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        if fields[0] == "letter":
            dictionary[fields[1]] = fields[2:]
            continue
        options, seed, pattern, next_word, *names = fields
        rows.append((set(options.split(",")), int(seed), pattern, int(next_word, 16), names))
    return rows, dictionary


ROWS, DICTIONARY = golden_rows()


@pytest.mark.skipif(not ROWS, reason="no testing/golden/names.tsv in this tree")
@pytest.mark.parametrize("options, seed, pattern, next_word, names", ROWS,
                         ids=[f"{row[2][:24]}-{row[1]}" for row in ROWS])
def test_the_module_draws_the_golden_names(options, seed, pattern, next_word, names):
    # With the default draw work limit, which every row stays within.
    compiled = skelwy.compile(pattern, collapse="collapse" in options,
                              dictionary=DICTIONARY if "dictionary" in options else None)
    rng = skelwy.Random(seed)
    assert [compiled.draw(rng) for _ in names] == names
    assert rng() == next_word  # and took as many words from the generator
