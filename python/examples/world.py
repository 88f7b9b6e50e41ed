#!/usr/bin/env python3
"""Names for a small world, drawn with skelwy.

    world.py [SEED]

Prints a few towns and the people who live there, the same ones for the
same seed on every machine; then what the patterns can make, and how a
pattern that does not compile, and a draw past its work limit, are reported.
"""

import sys

import skelwy


def main(argv: list[str]) -> int:
    seed = int(argv[1]) if len(argv) > 1 else 2024
    rng = skelwy.Random(seed)

    # Runs of a letter shortened, as the command line draws them.
    towns = skelwy.compile(skelwy.templates()["OldLatinPlaceNames"], collapse=True)
    people = skelwy.compile("!BVs<v|(dim)>", collapse=True)
    # A symbol letter of one's own, t for a trade, beside the built-in ones.
    letters = skelwy.builtin_dictionary() | {"t": ["smith", "baker", "miller"]}
    trades = skelwy.compile("t (the) !<BV|(old)>", dictionary=letters)
    for town in towns.distinct_names(3, rng):
        print(town.capitalize())
        for name in people.distinct_names(3, rng):
            print(f"  {name}, {trades.draw(rng)}")

    # Counting names enumerates them, so it stops at a cap and within a
    # budget of work: the bound says whether the count is exact.
    for pattern in (people, trades):
        names = pattern.count_names(cap=100_000)
        print(f"{pattern.pattern!r}: {pattern.count_ways().count} ways, "
              f"{names.count} names ({names.bound.name})")

    try:
        skelwy.compile("(bil|bal")
    except skelwy.PatternError as error:
        # A group left open: the text names no position, open_bracket the
        # bracket (a byte offset, as position is).
        print(f"'(bil|bal': {error} ({error.code.name}, "
              f"bracket at {error.open_bracket})")

    # Capitalizers nested around "ß" case the whole text at every level:
    # more work than this small limit allows.
    costly = skelwy.compile("(a|b)" + "(!ß" * 200 + ")" * 200, draw_work_limit=10_000)
    try:
        costly.draw(rng)
    except skelwy.WorkLimitError as error:
        print(f"200 capitalizers around 'ß': {error} (draw_work_limit={costly.draw_work_limit})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
