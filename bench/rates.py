#!/usr/bin/env python3
"""How time grows with a batch: draws and new names, against a reference.

Runs `-c N PATTERN` for N of 1, 2, 3, 5, 10, 20 and 30 million with two
programs in turn (A B A B ..., output to /dev/null), takes the median
processor time (user + system, steadier than wall time on a shared machine)
and wall time of each, counts the distinct names printed, and fits
processor time = fixed + a rate per draw + a rate per new distinct name by
least squares, for each program.

    bench/rates.py [-r RUNS] SKELWY REFERENCE

REFERENCE is a program that takes the same arguments (the reference's sol).
"""
import argparse
import os
import statistics
import subprocess
import time

SIZES = [1_000_000, 2_000_000, 3_000_000, 5_000_000, 10_000_000, 20_000_000, 30_000_000]
PATTERNS = ["BVCs", "JapaneseNamesDiverse"]


def timed(argv):
    """(processor seconds, wall seconds) of one run."""
    t0 = time.perf_counter()
    with open(os.devnull, "wb") as null:
        child = subprocess.Popen(argv, stdout=null)
        _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - t0
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit(f"{argv} exited with {child.returncode}")
    return usage.ru_utime + usage.ru_stime, wall


def names(argv):
    out = subprocess.run(argv, stdout=subprocess.PIPE, check=True).stdout
    return len(out.split())


def fit(points):
    """Least squares for t = a + b * draws + c * names."""
    rows = [(1.0, float(d), float(m)) for d, m, _ in points]
    ys = [t for _, _, t in points]
    m = [[sum(r[i] * r[j] for r in rows) for j in range(3)] for i in range(3)]
    v = [sum(r[i] * y for r, y in zip(rows, ys)) for i in range(3)]
    for i in range(3):
        p = max(range(i, 3), key=lambda k: abs(m[k][i]))
        m[i], m[p], v[i], v[p] = m[p], m[i], v[p], v[i]
        for k in range(i + 1, 3):
            f = m[k][i] / m[i][i]
            for j in range(i, 3):
                m[k][j] -= f * m[i][j]
            v[k] -= f * v[i]
    x = [0.0] * 3
    for i in reversed(range(3)):
        x[i] = (v[i] - sum(m[i][j] * x[j] for j in range(i + 1, 3))) / m[i][i]
    return x


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("-r", "--runs", type=int, default=7, help="paired runs per size (default 7)")
    ap.add_argument("a")
    ap.add_argument("b")
    args = ap.parse_args()
    progs = [("A", args.a), ("B", args.b)]
    print(f"A = {args.a}\nB = {args.b}")
    print(f"{'pattern':22} {'draws':>11} {'A cpu s':>8} {'A wall s':>8} {'A names':>10} "
          f"{'B cpu s':>8} {'B wall s':>8} {'B names':>10}")
    fits = {}
    for pattern in PATTERNS:
        points = {key: [] for key, _ in progs}
        for n in SIZES:
            walls = {key: [] for key, _ in progs}
            for _ in range(args.runs):
                for key, exe in progs:
                    walls[key].append(timed([exe, "-c", str(n), pattern]))
            row = {}
            for key, exe in progs:
                cpu = statistics.median(t[0] for t in walls[key])
                wall = statistics.median(t[1] for t in walls[key])
                row[key] = (cpu, wall, names([exe, "-c", str(n), pattern]))
                points[key].append((n, row[key][2], cpu))
            a, b = row["A"], row["B"]
            print(f"{pattern:22} {n:>11,} {a[0]:>8.3f} {a[1]:>8.3f} {a[2]:>10,} "
                  f"{b[0]:>8.3f} {b[1]:>8.3f} {b[2]:>10,}", flush=True)
        for key, _ in progs:
            fits[(pattern, key)] = fit(points[key])
    print()
    print(f"{'pattern':22} {'A ns/draw':>10} {'A ns/new name':>14} {'B ns/draw':>10} {'B ns/new name':>14}")
    for pattern in PATTERNS:
        a, b = fits[(pattern, "A")], fits[(pattern, "B")]
        print(f"{pattern:22} {a[1] * 1e9:>10.1f} {a[2] * 1e9:>14.1f} {b[1] * 1e9:>10.1f} {b[2] * 1e9:>14.1f}")


if __name__ == "__main__":
    main()
