"""Counting names and ways with the library's bounds, and listing the names
of a small pattern."""

import pytest

import skelwy

EXACT, MORE_THAN, AT_LEAST = skelwy.Bound.EXACT, skelwy.Bound.MORE_THAN, skelwy.Bound.AT_LEAST


@pytest.mark.parametrize(
    "pattern, cap, names, ways",
    [
        ("(bil|bal)(go|bo)(wen|dor)", 1 << 20, (8, EXACT), (8, EXACT)),
        ("(bil|bal)(go|bo)(wen|dor)", 8, (8, EXACT), (8, EXACT)),
        ("(bil|bal)(go|bo)(wen|dor)", 7, (7, MORE_THAN), (7, MORE_THAN)),
        # Collapsing makes two ways one name: "baad" and "bad" are both "bad".
        ("(b)<(a)|(aa)>(d)", 10, (1, EXACT), (2, EXACT)),
        # Ways beyond walking one by one, one name: walks that meet go once.
        ("(a|a)" * 40, 10, (1, EXACT), (10, MORE_THAN)),
        ("s" * 20, 0, (0, MORE_THAN), (0, MORE_THAN)),
    ],
)
def test_counts_and_their_bounds(pattern, cap, names, ways):
    p = skelwy.compile(pattern, collapse=True)
    got = p.count_names(cap)
    assert (got.count, got.bound) == names
    assert got.exact == (names[1] is EXACT)
    got = p.count_ways(cap=cap)
    assert (got.count, got.bound) == ways


@pytest.mark.parametrize(
    "pattern",
    ["ssss", "!BVs<v|(dim)>", "(a|a)" * 40, "((a|aa)(h|hh))" * 8, "<(日本|東京)|~(한국)>s",
     skelwy.templates()["MiddleEarth"], skelwy.templates()["JapaneseNamesDiverse"]],
)
@pytest.mark.parametrize("cap", [0, 100, 1 << 20])
def test_counts_are_the_cpp_librarys(native_counts, pattern, cap):
    p = skelwy.compile(pattern, collapse=True)  # as the native program compiles
    count, bound, ways = native_counts(pattern, cap)
    names = p.count_names(cap)
    assert (names.count, names.bound.name.lower().replace("_", " ")) == (count, bound)
    got = p.count_ways(cap)
    assert (got.count, got.bound) == ((cap, MORE_THAN) if ways > cap else (ways, EXACT))


def test_counting_is_bounded_by_its_work():
    # More names than the default work finds: at least the names found. A
    # reversed group is counted by going through its ways, not by structure.
    many = skelwy.compile("~<ssss>")
    n = many.count_names()
    assert n.bound is AT_LEAST and 0 < n.count < 1 << 20
    assert 0 < n.work <= 1 << 22
    small = many.count_names(max_work=1 << 12)
    assert small.bound is AT_LEAST and small.count < n.count and small.work <= 1 << 12
    # Enough work counts them all.
    p = skelwy.compile("~<BVs>")
    assert p.count_names().bound is AT_LEAST
    whole = p.count_names(10**7, max_work=1 << 28)
    assert whole.bound is EXACT
    assert len(p.names(max_work=1 << 28)) == whole.count
    assert skelwy.compile("(a|b)").count_ways().work == 0


def test_counts_without_a_cap_and_how_they_show():
    # 2**70 ways: more than 64 bits count.
    assert skelwy.compile("(a|a)" * 70).count_ways() == skelwy.compile("s" * 70).count_ways()
    assert skelwy.compile("(a|a)" * 70).count_ways().bound is MORE_THAN
    assert skelwy.compile("(a|a)" * 70).count_ways().count == 2**64 - 2
    ways = skelwy.compile("(a|a)" * 40).count_ways()
    assert (ways.count, ways.bound) == (2**40, EXACT)
    n = skelwy.compile("(a|b)").count_names()
    assert repr(n) == "skelwy.Count(count=2, bound=Bound.EXACT)"
    assert n == skelwy.compile("(x|y)").count_names() and hash(n) == hash(
        skelwy.compile("(x|y)").count_names())
    assert isinstance(n.bound, int) and n.bound.name == "EXACT"


def test_names_are_every_name_once_in_the_order_of_the_ways():
    p = skelwy.compile("(b)<(a)|(aa)|(e)>(d)", collapse=True)
    assert p.names() == ["bad", "bed"]  # "baad" collapses to "bad"
    big = skelwy.compile("BVs")
    every = big.names(max_work=1 << 28)
    assert len(every) == len(set(every)) == big.count_names(10**7, max_work=1 << 28).count
    assert set(big.distinct_names(5000, skelwy.Random(1))) <= set(every)
    sixteen = skelwy.compile("(a|b)(c|d)(e|f)(g|h)")
    assert len(sixteen.names(16)) == 16
    with pytest.raises(ValueError, match="more than 15 names"):
        sixteen.names(max_names=15)
    with pytest.raises(ValueError, match="more than 4096 units of work"):
        big.names(max_work=4096)


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda p: p.count_names(-1), ValueError),
        (lambda p: p.count_names(2**64), OverflowError),
        (lambda p: p.count_names("10"), TypeError),
        (lambda p: p.count_ways(-1), ValueError),
        (lambda p: p.count_ways(1.0), TypeError),
        (lambda p: p.names(-1), ValueError),
        (lambda p: p.names(max_names=2**80), OverflowError),
        (lambda p: p.count_names(max_work=-1), ValueError),
        (lambda p: p.count_names(max_work=2**64), OverflowError),
        (lambda p: p.names(max_work="lots"), TypeError),
        (lambda p: p.count_names(10, 10), TypeError),  # max_work is keyword-only
    ],
)
def test_bad_caps_raise_python_errors(call, error):
    with pytest.raises(error):
        call(skelwy.compile("BVs"))
