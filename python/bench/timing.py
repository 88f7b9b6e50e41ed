"""The timing the Python benchmarks share: the median wall time of runs,
and calls run on threads of their own."""

import statistics
import threading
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


def on_threads(calls):
    """Runs each (function, args) of calls on a thread of its own, and waits for all."""
    threads = [threading.Thread(target=f, args=args) for f, args in calls]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
