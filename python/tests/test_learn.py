"""Patterns learned from sample names: they make every sample and show
what was learned; bad lists are refused."""

import pytest

import skelwy

NAMES = ["Marta", "Jonas", "Elin", "Aino", "Kristoffer", "Ann", "Brynjólfur", "Søren"]


@pytest.mark.parametrize("units", ["auto", "runs", "syllables", "syllables_and_endings"])
def test_a_learned_pattern_makes_every_sample_and_shows_what_it_learned(units):
    p = skelwy.learn(NAMES, units=units)
    assert all(p.can_make(name) for name in NAMES)
    # Compiled as learned: its pattern over letters of its own, uncollapsed.
    assert p == skelwy.compile(p.pattern, dictionary=p.dictionary)
    assert not p.collapse and p.dictionary
    assert all(len(letter) == 1 and texts for letter, texts in p.dictionary.items())
    drawn = p.distinct_names(500, skelwy.Random(3))
    assert all(p.can_make(name) for name in drawn) and set(drawn) - set(NAMES)
    # The same names in another order, or as another iterable, learn the same.
    assert skelwy.learn(tuple(reversed(NAMES)), units=units) == p


@pytest.mark.parametrize(
    "names, error, text",
    [
        ([], ValueError, "no names"),
        (iter([]), ValueError, "no names"),
        (["Marta", ""], ValueError,
         "names[1] is empty or holds a control character (invalid text)"),
        (["Ma\x01rta"], ValueError,
         "names[0] is empty or holds a control character (invalid text)"),
        (["Jonas", "Ma\0"], ValueError,
         "names[1] is empty or holds a control character (invalid text)"),
        (["Marta", 3], TypeError, "names[1] must be str, not int"),
        ("Marta", TypeError, "names must be an iterable of str, not str"),
        (b"Marta", TypeError, "names must be an iterable of str, not bytes"),
        (5, TypeError, "names must be an iterable of str"),
    ],
)
def test_a_bad_list_of_names_is_refused(names, error, text):
    with pytest.raises(error) as raised:
        skelwy.learn(names)
    assert str(raised.value) == text


def test_bad_units_and_a_lone_surrogate_are_refused():
    with pytest.raises(ValueError, match="units must be 'auto'"):
        skelwy.learn(NAMES, units="letters")
    with pytest.raises(TypeError):
        skelwy.learn(NAMES, "runs")  # units is keyword-only
    with pytest.raises(UnicodeEncodeError):
        skelwy.learn(["Ma\udc80"])
