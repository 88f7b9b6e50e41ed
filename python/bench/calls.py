#!/usr/bin/env python3
"""What a name costs from Python, against the command line's cost per name.

    python/bench/calls.py [--draws N] [--template NAME] [--runs R] [--only CALL]

From the source tree after `cmake --workflow --preset python` (the module)
and `cmake --preset release && cmake --build --preset release` (the
program). Prints the median wall time of R runs of

  - `skelwy -c N NAME` with its output to /dev/null, the whole process
    (its time per draw is the command line's cost per name);
  - N calls of pattern.draw(rng), one name each, in a plain loop;
  - N calls of pattern.draw(), the thread's own generator;
  - one call of pattern.draw_many(N, rng), the list of str made;
  - and, on a build that has them, draw_many(N, rng, threads=0) (a seeded
    batch on every core), distinct_names(N, rng) and
    distinct_names(N, rng, threads=0);

with pattern = skelwy.template(NAME), and each one's time per name and
its ratio to the command line's. --only draw, draw-own or draw-many times
that call alone, for timing a whole process from outside.
"""

import argparse
import pathlib
import subprocess
import sys

from timing import median_time

ROOT = pathlib.Path(__file__).resolve().parents[2]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--draws", type=int, default=1_000_000)
    parser.add_argument("--template", default="JapaneseNamesDiverse")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--only", choices=["draw", "draw-own", "draw-many"])
    parser.add_argument("--skelwy", default=str(ROOT / "build/release/skelwy"))
    parser.add_argument("--module", default=str(ROOT / "build/python/python"),
                        help="the folder that holds the built package skelwy")
    args = parser.parse_args()
    sys.path.insert(0, args.module)
    import skelwy

    n = args.draws
    if hasattr(skelwy, "template"):
        pattern = skelwy.template(args.template)
    else:  # a build from before template(), to compare with
        pattern = skelwy.compile(skelwy.templates()[args.template], collapse=True,
                                 draw_work_limit=0)

    def draw():
        rng, one = skelwy.Random(1), pattern.draw
        for _ in range(n):
            one(rng)

    def draw_own():
        one = pattern.draw
        for _ in range(n):
            one()

    kept = []  # freed after the timing, as the command line's memory is

    def draw_many():
        kept.append(pattern.draw_many(n, skelwy.Random(1)))

    def draw_many_threads():
        kept.append(pattern.draw_many(n, skelwy.Random(1), threads=0))

    def distinct_names():
        kept.append(pattern.distinct_names(n, skelwy.Random(1)))

    def distinct_names_threads():
        kept.append(pattern.distinct_names(n, skelwy.Random(1), threads=0))

    calls = {"draw": draw, "draw-own": draw_own, "draw-many": draw_many}
    if args.only:
        calls[args.only]()
        return

    def cli():
        subprocess.run([args.skelwy, "-c", str(n), args.template], stdout=subprocess.DEVNULL,
                       check=True)

    print(f"{n:,} names of {args.template}, medians of {args.runs} runs")
    base = median_time(args.runs, cli)
    print(f"  the command line, skelwy -c {n}:     {base:7.3f} s  {base / n * 1e9:6.1f} ns a name")
    seeded = hasattr(skelwy, "learn")  # a build with seeded batches
    timed = [("draw(rng)", draw), ("draw()", draw_own), ("draw_many(n, rng)", draw_many)]
    if seeded:
        timed += [("draw_many(n, rng, threads=0)", draw_many_threads),
                  ("distinct_names(n, rng)", distinct_names),
                  ("distinct_names(n, rng, threads=0)", distinct_names_threads)]
    for label, call in timed:
        took = median_time(args.runs, call, kept.clear)
        print(f"  {label + ':':<37}{took:7.3f} s  {took / n * 1e9:6.1f} ns a name  "
              f"{took / base:5.2f} times the command line's")


if __name__ == "__main__":
    main()
