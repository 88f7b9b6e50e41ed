"""Symbol letters of one's own: Letters compiled once and shared, the keys
and texts a dictionary may not hold, and what a pattern can make."""

import os
import pickle

import pytest

import skelwy

TRADES = {"t": ["smith", "baker", "miller"], "x": []}


def test_letters_draw_what_the_same_dict_draws_and_are_shared_by_patterns():
    letters = skelwy.Letters(TRADES)
    assert (len(letters), letters.to_dict()) == (2, TRADES)
    for pattern in ("t (the) !<BV|(old)>", "<t|x>s"):
        shared = skelwy.compile(pattern, dictionary=letters)
        plain = skelwy.compile(pattern, dictionary=TRADES)
        assert shared.distinct_names(200, skelwy.Random(4)) == plain.distinct_names(
            200, skelwy.Random(4))
        # Compiled alike, shared or not: equal, and the same after pickling.
        assert shared == plain and hash(shared) == hash(plain)
        assert shared.dictionary == TRADES and "dictionary={...}" in repr(shared)
        assert pickle.loads(pickle.dumps(shared)) == shared
    assert skelwy.compile("t", dictionary=letters) != skelwy.compile("t")


def test_letters_are_an_immutable_value():
    letters = skelwy.Letters(TRADES)
    again = pickle.loads(pickle.dumps(letters))
    assert again == letters and again.to_dict() == TRADES
    assert skelwy.Letters(letters) == letters  # a copy shares the same letters
    assert letters != skelwy.Letters({"t": ["smith"]}) and letters != TRADES
    letters.to_dict()["t"].append("tinker")  # a copy each time
    assert letters.to_dict() == TRADES
    assert repr(letters) == "<skelwy.Letters of 2 letters>"
    with pytest.raises(TypeError):
        hash(letters)
    builtin = skelwy.Letters(skelwy.builtin_dictionary())
    assert skelwy.compile("BVs", dictionary=builtin).draw_many(50, skelwy.Random(2)) == (
        skelwy.compile("BVs").draw_many(50, skelwy.Random(2)))


@pytest.mark.parametrize(
    "key, error, text",
    [
        # The syntax characters and White_Space, refused by the engine.
        ("<", skelwy.DictionaryError, "invalid letter U+003C"),
        ("|", skelwy.DictionaryError, "invalid letter U+007C"),
        ("!", skelwy.DictionaryError, "invalid letter U+0021"),
        ("~", skelwy.DictionaryError, "invalid letter U+007E"),
        (")", skelwy.DictionaryError, "invalid letter U+0029"),
        (" ", skelwy.DictionaryError, "invalid letter U+0020"),
        ("\u3000", skelwy.DictionaryError, "invalid letter U+3000"),
        # What no str of one character is.
        ("", skelwy.DictionaryError, "dictionary keys must be one character each, not ''"),
        ("st", skelwy.DictionaryError, "dictionary keys must be one character each, not 'st'"),
        ("\0", skelwy.DictionaryError, "a dictionary key is a null character"),
        (1, TypeError, "dictionary keys must be str, not int"),
        (None, TypeError, "dictionary keys must be str, not NoneType"),
    ],
)
def test_a_key_that_cannot_be_a_letter_is_refused_naming_it(key, error, text):
    for make in (skelwy.Letters, lambda d: skelwy.compile("sv", dictionary=d)):
        with pytest.raises(error) as raised:
            make({"q": ["ok"], key: ["a"]})
        assert str(raised.value) == text
        if error is skelwy.DictionaryError:
            assert isinstance(raised.value, ValueError)
            assert raised.value.code is skelwy.ErrorCode.INVALID_LETTER
            assert raised.value.letter == key


@pytest.mark.parametrize(
    "texts, error",
    [("ab", TypeError), (None, TypeError), (["a", 1], TypeError),
     (["a\0"], skelwy.DictionaryError), (["\ud800"], UnicodeEncodeError)],
)
def test_texts_that_cannot_be_a_letters_are_refused(texts, error):
    with pytest.raises(error):
        skelwy.Letters({"q": texts})


@pytest.mark.parametrize(
    "pattern, collapse, name, makes",
    [
        ("(bil|bal)(go|bo)", False, "balgo", True),
        ("(bil|bal)(go|bo)", False, "bilbal", False),
        ("!BVs", False, "Bad", False),  # B's texts hold no "B" alone
        ("!(foo)", False, "Foo", True),
        ("!(foo)", False, "foo", False),  # case counts
        ("~(abc)", False, "cba", True),
        ("(baaad)", True, "bad", True),  # collapsed as the pattern collapses
        ("(baaad)", True, "baaad", False),
        ("<(日本|東京)|~(한국)>", False, "국한", True),
        ("(a|aa)" * 30, True, "a", True),
    ],
)
def test_can_make_is_exactly_whether_some_draw_makes_the_name(pattern, collapse, name, makes):
    p = skelwy.compile(pattern, collapse=collapse)
    assert p.can_make(name) is makes
    if makes and p.count_names(1000).exact:
        assert name in p.names()


def test_can_make_says_what_every_name_of_a_pattern_is_and_bounds_its_work():
    p = skelwy.compile("!BVs<v|(dim)>", collapse=True)
    assert all(p.can_make(name) for name in p.distinct_names(300, skelwy.Random(1)))
    words = skelwy.compile("t", dictionary=TRADES)
    assert [words.can_make(w) for w in ("baker", "bake", "")] == [True, False, False]
    with pytest.raises(ValueError, match="units of work"):
        skelwy.compile("!<ssss>").can_make("Abcd", max_work=1000)
    with pytest.raises(TypeError):
        p.can_make(b"Fokina")


def resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


@pytest.mark.skipif(not os.path.exists("/proc/self/statm"), reason="reads Linux's /proc")
def test_patterns_given_one_dict_share_one_copy_of_its_letters():
    # Each pattern once compiled its own copy: 200 patterns over one dict of
    # 10,000 words took over 100 MB.
    words = [f"w{i:x}" for i in range(10000)]
    letters = {"x": words, "y": ["ka", "ri"]}
    alone = skelwy.compile("xy", dictionary=skelwy.Letters(letters))
    before = resident_bytes()
    patterns = [skelwy.compile(f"x{i}y", dictionary=letters) for i in range(200)]
    assert resident_bytes() - before < 20 << 20
    assert patterns[3] == skelwy.compile("x3y", dictionary=dict(letters))
    assert (skelwy.compile("xy", dictionary=letters).draw_many(50, skelwy.Random(4))
            == alone.draw_many(50, skelwy.Random(4)))
    # A dict changed after a compile gives its new letters to the next.
    letters["y"] = ["zu"]
    assert skelwy.compile("y", dictionary=letters).draw_many(3, skelwy.Random(1)) == ["zu"] * 3
    assert patterns[3].dictionary == {"x": words, "y": ["ka", "ri"]}
