"""Compiling: errors as the command line words them, the compiled pattern's
attributes, and arguments Python callers get wrong."""

import collections
import copy
import pickle

import pytest

import skelwy


@pytest.mark.parametrize(
    "pattern, text, code, position, open_bracket",
    [
        ("a|b", "pos: 1 error: invalid split", skelwy.ErrorCode.INVALID_SPLIT, 1, None),
        ("  a|b  ", "pos: 1 error: invalid split", skelwy.ErrorCode.INVALID_SPLIT, 1, None),
        ("(a>", "pos: 2 error: unbalanced group", skelwy.ErrorCode.UNBALANCED_GROUP, 2, None),
        # A group left open: no position in the text, the innermost bracket
        # left open beside it.
        ("(a", "unbalanced group", skelwy.ErrorCode.UNBALANCED_GROUP, None, 0),
        (" x(a<b>(c", "unbalanced group", skelwy.ErrorCode.UNBALANCED_GROUP, None, 6),
        ("a)", "pos: 1 error: empty stack", skelwy.ErrorCode.EMPTY_STACK, 1, None),
        ("", "empty stack", skelwy.ErrorCode.EMPTY_STACK, None, None),
        (" \t\n", "empty stack", skelwy.ErrorCode.EMPTY_STACK, None, None),
        # Positions count bytes of UTF-8, as the library's do.
        ("é|", "pos: 2 error: invalid split", skelwy.ErrorCode.INVALID_SPLIT, 2, None),
        ("日(a", "unbalanced group", skelwy.ErrorCode.UNBALANCED_GROUP, None, 3),
    ],
)
def test_errors_carry_the_command_lines_text_code_and_position(pattern, text, code, position,
                                                               open_bracket):
    with pytest.raises(skelwy.PatternError) as raised:
        skelwy.compile(pattern)
    error = raised.value
    assert isinstance(error, ValueError)
    assert str(error) == text
    assert error.code is code
    assert (error.position, error.open_bracket) == (position, open_bracket)
    assert error.pattern == pattern


def test_a_pattern_error_pickles_and_has_its_attributes_when_raised_by_hand():
    with pytest.raises(skelwy.PatternError) as raised:
        skelwy.compile("(a>")
    again = pickle.loads(pickle.dumps(raised.value))
    assert (str(again), again.code, again.position) == ("pos: 2 error: unbalanced group",
                                                        skelwy.ErrorCode.UNBALANCED_GROUP, 2)
    by_hand = skelwy.PatternError("mine")
    assert (by_hand.code, by_hand.position, by_hand.open_bracket, by_hand.pattern) == (
        None, None, None, None)


def test_a_pattern_shows_and_keeps_what_it_was_compiled_from():
    p = skelwy.compile("!BVs<v|(dim)>")
    assert repr(p) == "skelwy.compile('!BVs<v|(dim)>')"
    assert (p.pattern, p.collapse, p.dictionary) == ("!BVs<v|(dim)>", False, None)
    q = skelwy.compile("xy", collapse=True, dictionary={"x": ["1"]})
    assert repr(q) == "skelwy.compile('xy', collapse=True, dictionary={...})"
    assert q.collapse
    assert q.dictionary == {"x": ["1"]}
    q.dictionary["x"].append("2")  # a copy: the pattern stays as compiled
    assert q.dictionary == {"x": ["1"]}
    assert len(repr(skelwy.compile("s" * 1000))) < 250
    with pytest.raises(AttributeError):
        p.pattern = "s"
    with pytest.raises(TypeError):
        skelwy.Pattern()


def test_patterns_are_equal_when_compiled_alike_and_survive_pickling():
    a = skelwy.compile("BVs", dictionary={"x": ["1", "2"]})
    assert a == skelwy.compile("BVs", dictionary={"x": ["1", "2"]})
    assert hash(a) == hash(skelwy.compile("BVs", dictionary={"x": ["1", "2"]}))
    assert a != skelwy.compile("BVs", dictionary={"x": ["1"]})
    assert a != skelwy.compile("BVs", collapse=True, dictionary={"x": ["1", "2"]})
    assert skelwy.compile("s") != skelwy.compile("v")
    for other in (pickle.loads(pickle.dumps(a)), copy.copy(a), copy.deepcopy(a)):
        assert other == a
        assert other.distinct_names(50, skelwy.Random(3)) == a.distinct_names(50, skelwy.Random(3))


def test_the_table_budget_is_kept_and_changes_no_name():
    text = skelwy.templates()["JapaneseNamesDiverse"]
    default = skelwy.compile(text)
    assert default.table_budget == 4096
    for budget in (0, 1 << 20):
        p = skelwy.compile(text, table_budget=budget)
        assert p.table_budget == budget
        assert repr(p).endswith(f", table_budget={budget})")
        assert p != default and pickle.loads(pickle.dumps(p)) == p
        assert p.distinct_names(2000, skelwy.Random(8)) == default.distinct_names(
            2000, skelwy.Random(8))
    assert skelwy.compile(text, table_budget=4096) == default


def test_collapse_and_dictionary_change_the_names():
    # Off by default, as in the C++ library.
    assert skelwy.compile("(baaad)").names() == ["baaad"]
    assert skelwy.compile("(baaad)", collapse=True).names() == ["bad"]
    # A letter of one's own, one with no texts standing for itself, and an
    # empty dictionary leaving even the built-in letters as themselves.
    words = skelwy.compile("<xé>", dictionary={"x": ["tr", "dr"], "é": []})
    assert sorted(words.names()) == ["dré", "tré"]
    assert skelwy.compile("sv", dictionary={}).names() == ["sv"]
    assert skelwy.compile("xy", dictionary=collections.OrderedDict(x=("1", "2"))).names() == [
        "1y", "2y"]
    builtin = skelwy.builtin_dictionary()
    assert skelwy.compile("BVs", dictionary=builtin).distinct_names(
        200, skelwy.Random(9)) == skelwy.compile("BVs").distinct_names(200, skelwy.Random(9))


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda: skelwy.compile(b"BVs"), TypeError),
        (lambda: skelwy.compile(None), TypeError),
        (lambda: skelwy.compile(12), TypeError),
        (lambda: skelwy.compile("BVs", True), TypeError),  # collapse is keyword-only
        (lambda: skelwy.compile("BVs", table_budget=-1), ValueError),
        (lambda: skelwy.compile("BVs", table_budget=2**64), OverflowError),
        (lambda: skelwy.compile("BVs", table_budget=1.5), TypeError),
        (lambda: skelwy.compile("a\0b"), ValueError),
        (lambda: skelwy.compile("a\udc80b"), UnicodeEncodeError),  # no UTF-8 for a lone surrogate
        (lambda: skelwy.compile("s", dictionary=[("s", ["a"])]), TypeError),
        (lambda: skelwy.compile("s", dictionary={1: ["a"]}), TypeError),
        (lambda: skelwy.compile("s", dictionary={"st": ["a"]}), ValueError),
        (lambda: skelwy.compile("s", dictionary={"": ["a"]}), ValueError),
        (lambda: skelwy.compile("s", dictionary={"\0": ["a"]}), ValueError),
        (lambda: skelwy.compile("s", dictionary={"\udc80": ["a"]}), ValueError),
        (lambda: skelwy.compile("s", dictionary={"s": "ab"}), TypeError),
        (lambda: skelwy.compile("s", dictionary={"s": None}), TypeError),
        (lambda: skelwy.compile("s", dictionary={"s": ["a", 1]}), TypeError),
        (lambda: skelwy.compile("s", dictionary={"s": ["a\0"]}), ValueError),
        (lambda: skelwy.compile("s", dictionary={"s": ["\ud800"]}), UnicodeEncodeError),
    ],
)
def test_bad_arguments_raise_python_errors(call, error):
    with pytest.raises(error):
        call()
