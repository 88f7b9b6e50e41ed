#!/usr/bin/env python3
"""Threads drawing from one pattern against one thread doing all the draws.

    python/bench/threads.py [--threads T] [--draws N] [--runs R] [--template NAME]

From the source tree after `cmake --workflow --preset python`. For each
way of drawing, times T threads that each make N names from one shared
pattern, and one thread that makes all T * N of them the same way, and
prints the ratio of the two wall times (medians of R runs): under 1 the
threads ran in parallel, 1 they took turns at no cost, over 1 taking turns
cost more than the draws. The ways: draw(rng) with a generator per thread,
draw() on each thread's own generator, draw_many(100, rng),
draw_many(1000, rng) and
distinct_names(100000, rng) calls.
(Fewer than 256 names keep the GIL; more are drawn without it.)
"""

import argparse
import os
import pathlib
import sys

from timing import median_time, on_threads

ROOT = pathlib.Path(__file__).resolve().parents[2]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--threads", type=int, default=8)
    parser.add_argument("--draws", type=int, default=200_000, help="names per thread")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--template", default="JapaneseNamesDiverse")
    parser.add_argument("--module", default=str(ROOT / "build/python/python"),
                        help="the folder that holds the built package skelwy")
    args = parser.parse_args()
    sys.path.insert(0, args.module)
    import skelwy

    if hasattr(skelwy, "template"):
        pattern = skelwy.template(args.template)
    else:  # a build from before template(), to compare with
        pattern = skelwy.compile(skelwy.templates()[args.template], collapse=True,
                                 draw_work_limit=0)
    k, n = args.threads, args.draws

    def draws(rng, count):
        one = pattern.draw
        for _ in range(count):
            one(rng)

    def many(size):
        def work(rng, count):
            for _ in range(count // size):
                pattern.draw_many(size, rng)
        return work

    def distinct(rng, count):
        for _ in range(count // 100_000):
            pattern.distinct_names(100_000, rng)

    ways = [
        ("draw(rng), a generator each", draws, lambda seed: skelwy.Random(seed)),
        ("draw(), the thread's own", draws, lambda seed: None),
        ("draw_many(100, rng)", many(100), lambda seed: skelwy.Random(seed)),
        ("draw_many(1000, rng)", many(1000), lambda seed: skelwy.Random(seed)),
        ("distinct_names(100000, rng)", distinct, lambda seed: skelwy.Random(seed)),
    ]
    print(f"{k} threads of {n:,} names each against one thread of {k * n:,}, "
          f"{args.template}, medians of {args.runs} runs, {os.cpu_count()} processors")
    for label, work, rng in ways:
        def alone():
            work(rng(0), k * n)

        def together():
            on_threads([(work, (rng(seed), n)) for seed in range(k)])

        one = median_time(args.runs, alone)
        all_k = median_time(args.runs, together)
        print(f"  {label + ':':<31} 1 thread {one:6.3f} s, {k} threads {all_k:6.3f} s, "
              f"ratio {all_k / one:5.2f}")


if __name__ == "__main__":
    main()
