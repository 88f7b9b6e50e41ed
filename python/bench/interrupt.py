#!/usr/bin/env python3
"""How soon Ctrl-C stops each long call.

    python/bench/interrupt.py [--after SECONDS] [--runs R]

From the source tree after `cmake --workflow --preset python`. Starts each
long call in a process of its own, sends it SIGINT once it has run for
SECONDS, and prints the medians of R runs of how long after the signal
its SIGINT handler ran (the call noticed it) and the KeyboardInterrupt
reached the caller (the call had freed what it made).
"""

import argparse
import os
import pathlib
import signal
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]

CHILD = """
import signal, sys, time
import skelwy
p, rng, seen = skelwy.compile(sys.argv[1]), skelwy.Random(7), []
def handler(*_):
    seen.append(time.monotonic())
    raise KeyboardInterrupt
signal.signal(signal.SIGINT, handler)
call = eval("lambda p, rng: " + sys.argv[2])
print("ready", flush=True)
try:
    call(p, rng)
    print("done", flush=True)
except KeyboardInterrupt:
    print(seen[0], time.monotonic(), flush=True)
"""

CALLS = [
    ("!" + "<s|v|V|c|B|C>" * 8, "p.count_names(2**62, max_work=2**62)"),
    ("ssss", "p.names(2**62, max_work=2**62)"),
    ("ssssss", "p.distinct_names(2**40, rng)"),
    ("ssssss", "p.distinct_names(2**40)"),
    ("BVsss", "p.draw_many(10**9, rng)"),
    ("ssssss", "p.distinct_names(2**40, rng, threads=2)"),
    ("BVsss", "p.draw_many(10**8, rng, threads=2)"),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--after", type=float, default=0.5)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--module", default=str(ROOT / "build/python/python"),
                        help="the folder that holds the built package skelwy")
    args = parser.parse_args()
    env = dict(os.environ, PYTHONPATH=args.module)
    print(f"SIGINT after {args.after} s, medians of {args.runs} runs")
    for pattern, call in CALLS:
        noticed, raised, early = [], [], 0
        for _ in range(args.runs):
            child = subprocess.Popen([sys.executable, "-c", CHILD, pattern, call],
                                     stdout=subprocess.PIPE, text=True, env=env)
            child.stdout.readline()
            time.sleep(args.after)
            sent = time.monotonic()
            child.send_signal(signal.SIGINT)
            line = child.stdout.readline().split()
            child.wait()
            # A call that ended before the signal has nothing to show.
            if line in ([], ["done"]):
                early += 1
                continue
            handled, caught = map(float, line)
            noticed.append(handled - sent)
            raised.append(caught - sent)
        if not noticed:
            print(f"  {call:<40} ended before the signal in every run")
            continue
        print(f"  {call:<40} noticed after {statistics.median(noticed) * 1e3:6.1f} ms, "
              f"raised after {statistics.median(raised) * 1e3:6.1f} ms"
              + (f" ({early} of {args.runs} runs ended before the signal)" if early else ""))


if __name__ == "__main__":
    main()
