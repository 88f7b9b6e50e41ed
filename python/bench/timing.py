"""The timing the Python benchmarks share: the median wall time of runs."""

import statistics
import time


def median_time(runs, work, then=lambda: None):
    """Median seconds of `runs` calls of work(); then() runs after each, untimed."""
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
        then()
    return statistics.median(times)
