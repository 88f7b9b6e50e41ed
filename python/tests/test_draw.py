"""Drawing: the names are the C++ library's for the same pattern and seed,
the ways of drawing agree with one another, and bad counts and generators
get Python's errors."""

import copy
import pickle

import pytest

import skelwy

# Templates, symbol letters, groups of both kinds, capitals, reversal and
# letters outside ASCII, whose capitals and reversal work on characters.
PATTERNS = [
    skelwy.templates()["MiddleEarth"],
    skelwy.templates()["JapaneseNamesDiverse"],
    "!BVs<v|(dim)>",
    "(bil|bal)(go|bo)(wen|dor)",
    "!<s|(ümlaut)|(ßtraße)>~(ñandú)v",
    "<(日本|東京)|~(한국)>s",
    "!~<BV|(éa)>aaaiii",
]


@pytest.mark.parametrize("pattern", PATTERNS)
@pytest.mark.parametrize("seed", [0, 1, 2024, 2**64 - 1])
def test_distinct_names_are_the_cpp_librarys(native_names, pattern, seed):
    # The native program compiles as the command line does: collapsed.
    compiled = skelwy.compile(pattern, collapse=True)
    assert compiled.distinct_names(300, skelwy.Random(seed)) == native_names(pattern, 300, seed)


def test_every_way_of_drawing_gives_the_same_names_from_the_same_seed():
    p = skelwy.compile("!BVs<v|(dim)>", collapse=True)
    assert p.distinct_names(5, skelwy.Random(2024)) == [
        "Doedardim", "Fokina", "Schyhondim", "Yyperi", "Steathi"]
    rng = skelwy.Random(77)
    singles = [p.draw(rng) for _ in range(500)]
    assert p.draw_many(500, skelwy.Random(77)) == singles
    assert p.distinct_names(500, skelwy.Random(77)) == list(dict.fromkeys(singles))
    # A generator carries on where the last call left it.
    rng = skelwy.Random(77)
    assert p.draw_many(200, rng) + p.draw_many(300, rng) == singles
    assert p.draw_many(0, rng) == [] and p.distinct_names(0, rng) == []


class Seven:
    """An integer that is not an int, as numpy's are."""

    def __index__(self):
        return 7


def test_counts_and_seeds_take_anything_with_index():
    p = skelwy.compile("BVs")
    assert p.draw_many(Seven(), skelwy.Random(Seven())) == p.draw_many(7, skelwy.Random(7))
    assert len(p.distinct_names(Seven())) <= 7
    assert p.count_names(Seven()).count == 7


def test_distinct_names_stop_once_every_name_is_drawn():
    p = skelwy.compile("(a|b|c)(x|y)")
    names = p.distinct_names(2**62, skelwy.Random(5))
    assert sorted(names) == ["ax", "ay", "bx", "by", "cx", "cy"]


def test_random_is_the_engines_generator():
    a, b = skelwy.Random(42), skelwy.Random(42)
    first = [a() for _ in range(4)]
    assert first == [b() for _ in range(4)]
    assert all(0 <= word < 2**64 for word in first) and len(set(first)) == 4
    assert skelwy.Random(43)() != first[0]
    assert skelwy.Random()() != skelwy.Random()()  # seeded from the system
    a.seed(42)
    assert a() == first[0]
    c = copy.copy(a)
    assert [c(), c()] == [a(), a()] == first[1:3]
    assert copy.deepcopy(a)() == first[3]
    assert a.initial_seed == 42
    assert repr(a) == "<skelwy.Random started from seed 42>"
    # Without a generator a call draws from one seeded from the system.
    p = skelwy.compile("sssss")
    assert len(set(p.draw() for _ in range(20))) > 1
    assert len(p.draw_many(10)) == 10


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda p: p.draw_many(-1), ValueError),
        (lambda p: p.distinct_names(-5), ValueError),
        (lambda p: p.draw_many(2**63), OverflowError),
        (lambda p: p.distinct_names(10**30), OverflowError),
        (lambda p: p.draw_many(2**62), MemoryError),  # a list of 2**62 names cannot exist
        (lambda p: p.draw_many(3.0), TypeError),
        (lambda p: p.draw_many("3"), TypeError),
        (lambda p: p.distinct_names(None), TypeError),
        (lambda p: p.draw("seed"), TypeError),
        (lambda p: p.draw(42), TypeError),
        (lambda p: p.draw_many(3, rng=object()), TypeError),
        (lambda p: p.draw_many(count=3, gen=skelwy.Random(1)), TypeError),
        (lambda p: skelwy.Random(1.5), TypeError),
        (lambda p: skelwy.Random([1]), TypeError),
        (lambda p: skelwy.Random(1).seed(2.0), TypeError),
        (lambda p: skelwy.Random("\ud800"), UnicodeEncodeError),  # a str's UTF-8 seeds it
    ],
)
def test_bad_counts_and_generators_raise_python_errors(call, error):
    with pytest.raises(error):
        call(skelwy.compile("BVs"))


# Capitalizers nested around "ß" case the whole text inside them at every
# level: work that grows with the depth times the name.
COSTLY = "(a|b)" + "(!ß" * 200 + ")" * 200


def test_a_draw_past_the_work_limit_raises_and_so_does_a_batch_it_ends():
    unlimited = skelwy.compile(COSTLY, draw_work_limit=0)
    rng = skelwy.Random(5)
    name = unlimited.draw(rng)
    assert len(name.encode()) > 400
    after = rng()
    small = skelwy.compile(COSTLY, draw_work_limit=20 * len(name.encode()))
    assert small.draw_work_limit == 20 * len(name.encode())
    assert repr(small).endswith(f", draw_work_limit={small.draw_work_limit})")
    rng = skelwy.Random(5)
    with pytest.raises(skelwy.WorkLimitError) as raised:
        small.draw(rng)
    error = raised.value
    assert isinstance(error, RuntimeError) and not isinstance(error, ValueError)
    assert (str(error), error.code) == ("work limit", skelwy.ErrorCode.WORK_LIMIT)
    # The draw used up the generator as a finished one: the next is the same.
    assert rng() == after
    # A batch that such a draw ends raises the same, and leaves rng as it was.
    for batch in (small.draw_many, small.distinct_names):
        for count in (3, 1000):  # with the GIL held, and without it
            rng = skelwy.Random(5)
            with pytest.raises(skelwy.WorkLimitError):
                batch(count, rng)
            assert rng() == skelwy.Random(5)()
        with pytest.raises(skelwy.WorkLimitError):
            batch(3, rng, threads=2)
    # The default limit draws it, and a pattern of ordinary work alike.
    default = skelwy.compile(COSTLY)
    assert default.draw_work_limit == 1 << 24 and "draw_work_limit" not in repr(default)
    assert default.draw(skelwy.Random(5)) == name
    assert default != small and pickle.loads(pickle.dumps(small)) == small


@pytest.mark.parametrize(
    "limit, error",
    [(-1, ValueError), (2**64, OverflowError), (1.5, TypeError), (None, TypeError)],
)
def test_bad_work_limits_raise_python_errors(limit, error):
    with pytest.raises(error):
        skelwy.compile("BVs", draw_work_limit=limit)


@pytest.mark.parametrize("name", ["JapaneseNamesDiverse", "MiddleEarth"])
def test_large_batches_are_the_names_of_as_many_single_draws(native_names, name):
    # Past 65,536 draws a batch is drawn in parts, from the pattern compiled
    # again with a larger table budget, and on this thread through a
    # generator that asks for Ctrl-C: the names must not change.
    p, count = skelwy.template(name), 100_000
    rng = skelwy.Random(21)
    singles = [p.draw(rng) for _ in range(count)]
    after = rng()
    rng = skelwy.Random(21)
    assert p.draw_many(count, rng) == singles and rng() == after
    distinct = p.distinct_names(count, skelwy.Random(21))
    assert distinct == native_names(skelwy.templates()[name], count, 21)
    assert distinct == list(dict.fromkeys(singles))


@pytest.mark.parametrize("call", ["draw_many", "distinct_names"])
def test_a_seeded_batch_is_the_same_on_any_number_of_threads(call):
    p = skelwy.template("JapaneseNamesDiverse")
    # 200,000 draws are four chunks of the seeded stream.
    on = {threads: getattr(p, call)(200_000, skelwy.Random(6), threads=threads)
          for threads in (1, 2, 8, 0)}
    assert len({tuple(names) for names in on.values()}) == 1
    # Its seed is the generator's next word: one chunk of it is what a
    # generator seeded with that word draws.
    rng = skelwy.Random(6)
    seed = copy.copy(rng)()
    assert getattr(p, call)(1000, rng, threads=4) == getattr(p, call)(1000, skelwy.Random(seed))
    assert rng() != seed  # the word was taken
    assert on[1][:1000] != getattr(p, call)(1000, skelwy.Random(6))


@pytest.mark.parametrize(
    "threads, error", [(-1, ValueError), (4097, OverflowError), (1.5, TypeError), ("2", TypeError)])
def test_bad_thread_counts_raise_python_errors(threads, error):
    with pytest.raises(error):
        skelwy.compile("BVs").draw_many(10, threads=threads)
