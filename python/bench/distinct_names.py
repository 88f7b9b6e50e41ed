#!/usr/bin/env python3
"""distinct_names from Python against the command line doing the same work,
and four threads against one.

    python/bench/distinct_names.py [--draws N] [--template NAME] [--runs R]

From the source tree after `cmake --workflow --preset python` (the module)
and `cmake --preset release && cmake --build --preset release` (the
program). Prints the median wall time of R runs of

  - `skelwy -c N NAME` with its output to /dev/null, the whole process;
  - the C++ library's Pattern::DistinctNames in a process of its own
    (build/python/python/skelwy_python_native), when built;
  - skelwy.compile(template, collapse=True, table_budget=B).distinct_names(N, Random(1))
    in this process, the list of str made, with the table budget the
    command line gives N draws (B = N // 8, at most 2**20) and with the
    library's default;

and the ratios to the first two; then four threads that each call
distinct_names(N) on one shared Pattern (the command line's budget)
against the same four calls on one thread.
"""

import argparse
import os
import pathlib
import subprocess
import sys

from timing import median_time, on_threads

ROOT = pathlib.Path(__file__).resolve().parents[2]


def process(argv):
    def run():
        subprocess.run(argv, stdout=subprocess.DEVNULL, check=True)
    return run


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--draws", type=int, default=1_000_000)
    parser.add_argument("--template", default="JapaneseNamesDiverse")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--threads", type=int, default=4)
    parser.add_argument("--skelwy", default=str(ROOT / "build/release/skelwy"))
    parser.add_argument("--module", default=str(ROOT / "build/python/python"),
                        help="the folder that holds the built package skelwy")
    args = parser.parse_args()
    sys.path.insert(0, args.module)
    import skelwy

    n, name = args.draws, args.template
    pattern_text = skelwy.templates()[name]
    print(f"{args.draws:,} draws of {name}, median of {args.runs} runs, "
          f"{os.cpu_count()} processors")

    cli = median_time(args.runs, process([args.skelwy, "-c", str(n), name]))
    print(f"  the command line, skelwy -c {n}:  {cli:8.3f} s")
    native_program = pathlib.Path(args.module) / "skelwy_python_native"
    native = None
    if native_program.exists():
        native = median_time(args.runs, process([str(native_program), pattern_text, str(n), "1"]))
        print(f"  the C++ library (default budget), as a process: {native:6.3f} s")

    budget = min(n // 8, 2**20)  # as the command line lays out a batch
    for label, table_budget in ((f"budget {budget}", budget), ("default budget", None)):
        kept = []  # freed after the timing, as the processes' memory is
        def python_call():
            p = skelwy.compile(pattern_text, collapse=True, table_budget=table_budget)
            kept.append(p.distinct_names(n, skelwy.Random(1)))
        py = median_time(args.runs, python_call)
        print(f"  Python, {label + ':':<31}{py:8.3f} s   ({len(kept[0]):,} names)")
        kept.clear()
        print(f"    ratio to the command line:          {py / cli:8.2f}")
        if native is not None:
            print(f"    ratio to the C++ library:           {py / native:8.2f}")

    pattern = skelwy.compile(pattern_text, collapse=True, table_budget=budget)
    k = args.threads
    def one_thread():
        for seed in range(k):
            pattern.distinct_names(n, skelwy.Random(seed))
    def many_threads():
        on_threads([(pattern.distinct_names, (n, skelwy.Random(seed))) for seed in range(k)])
    serial = median_time(args.runs, one_thread)
    parallel = median_time(args.runs, many_threads)
    print(f"  {k} calls on 1 thread:                {serial:8.3f} s")
    print(f"  {k} calls on {k} threads:               {parallel:8.3f} s")
    print(f"  speed-up of {k} threads:               {serial / parallel:8.2f}")


if __name__ == "__main__":
    main()
