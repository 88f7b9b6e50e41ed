"""Threads: one pattern drawn from on many threads gives each thread the
names it would get alone, a shared generator is never torn, and the GIL is
free while the engine works."""

import threading
from concurrent.futures import ThreadPoolExecutor

import skelwy

BIG = skelwy.templates()["JapaneseNamesDiverse"]


def test_threads_drawing_from_one_pattern_get_the_names_they_would_alone():
    p = skelwy.compile(BIG)
    seeds = list(range(16))
    alone = [p.distinct_names(20000, skelwy.Random(seed)) for seed in seeds]
    with ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(lambda s: p.distinct_names(20000, skelwy.Random(s)), seeds))
    assert together == alone
    with ThreadPoolExecutor(max_workers=8) as pool:
        many = list(pool.map(lambda s: p.draw_many(5000, skelwy.Random(s)), seeds))
    assert many == [p.draw_many(5000, skelwy.Random(s)) for s in seeds]


def test_a_shared_generator_gives_each_call_an_unbroken_run_of_draws():
    p = skelwy.compile("!BVs<v|(dim)>")
    calls, per_call = 64, 500
    expected = p.draw_many(calls * per_call, skelwy.Random(11))
    runs = {tuple(expected[i:i + per_call]) for i in range(0, len(expected), per_call)}
    shared = skelwy.Random(11)
    with ThreadPoolExecutor(max_workers=8) as pool:
        got = list(pool.map(lambda _: tuple(p.draw_many(per_call, shared)), range(calls)))
    assert set(got) == runs and len(got) == calls


def test_other_threads_run_python_while_the_engine_draws():
    p = skelwy.compile(BIG)
    started, ticks = threading.Event(), []

    def draw():
        started.set()
        p.distinct_names(1_000_000, skelwy.Random(1))

    worker = threading.Thread(target=draw)
    worker.start()
    started.wait()
    # Each sleep gives up the GIL; taking it back needs the drawing thread
    # not to hold it, which it would for the whole draw if it never let go.
    while worker.is_alive():
        ticks.append(1)
        threading.Event().wait(0.002)
    worker.join()
    assert len(ticks) >= 5
