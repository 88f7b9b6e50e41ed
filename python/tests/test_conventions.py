"""Python's conventions: comparisons with other types, signatures that
inspect reads, short TypeErrors for wrong calls, objects made without their
constructor, and templates by name."""

import inspect
import pickle
import subprocess
import sys

import pytest

import skelwy


@pytest.mark.parametrize("other", [3, "BVs", None, object(), skelwy.Random(1)])
def test_comparing_with_another_type_is_false_not_an_error(other):
    p = skelwy.compile("BVs")
    assert (p == other, p != other, other == p) == (False, True, False)
    n = p.count_ways()
    assert (n == other, n != other) == (False, True)
    assert p == skelwy.compile("BVs") and n == skelwy.compile("BVs").count_ways()


@pytest.mark.parametrize(
    "function, signature",
    [
        (skelwy.compile,
         "(pattern, *, collapse=False, dictionary=None, table_budget=None, "
         "draw_work_limit=16777216)"),
        (skelwy.template, "(name)"),
        (skelwy.templates, "()"),
        (skelwy.Random, "(seed=None)"),
        (skelwy.Random(1).seed, "(seed=None)"),
        (skelwy.Random(1).setstate, "(state, /)"),
        (skelwy.Pattern.draw, "(self, /, rng=None)"),
        (skelwy.compile("s").draw, "(rng=None)"),
        (skelwy.compile("s").draw_many, "(count, rng=None, *, threads=None)"),
        (skelwy.compile("s").distinct_names, "(count, rng=None, *, threads=None)"),
        (skelwy.compile("s").count_names, "(cap=1048576, *, max_work=None)"),
        (skelwy.compile("s").count_ways, "(cap=None)"),
        (skelwy.compile("s").names, "(max_names=1048576, *, max_work=None)"),
    ],
)
def test_signatures_show_the_real_parameters(function, signature):
    assert str(inspect.signature(function)) == signature
    # help() shows the signature once, and then the words.
    assert not function.__doc__.startswith(function.__name__ + "(")


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda p: skelwy.compile("x", collapse="yes"), "collapse must be True or False, not str"),
        (lambda p: skelwy.compile("x", collapse=None),
         "collapse must be True or False, not NoneType"),
        (lambda p: skelwy.compile("x", collapse=1), "collapse must be True or False, not int"),
        (lambda p: skelwy.compile("x", table_budget="big"),
         "table_budget must be an integer, not str"),
        (lambda p: skelwy.compile(), "compile() missing required argument 'pattern'"),
        (lambda p: skelwy.compile("x", True),
         "compile() takes at most 1 positional argument (2 given)"),
        (lambda p: skelwy.compile("x", colapse=True),
         "compile() got an unexpected keyword argument 'colapse'"),
        (lambda p: p.draw(1, 2), "draw() takes at most 1 positional argument (2 given)"),
        (lambda p: p.draw(rng=3), "rng must be a skelwy.Random or None, not int"),
        (lambda p: p.draw_many(3, skelwy.Random(1), rng=None),
         "draw_many() got multiple values for argument 'rng'"),
        (lambda p: p.count_names(10, 10),
         "count_names() takes at most 1 positional argument (2 given)"),
        (lambda p: skelwy.Random(1, 2), "Random() takes at most 1 positional argument (2 given)"),
        (lambda p: skelwy.Random(seed=1.5),
         "seed must be an int, str, bytes, bytearray or None, not float"),
        (lambda p: skelwy.template(3), "name must be str, not int"),
    ],
)
def test_a_wrong_call_raises_a_one_line_type_error(call, error):
    with pytest.raises(TypeError) as raised:
        call(skelwy.compile("BVs"))
    assert str(raised.value) == error


# Each line uses an object made by __new__ alone, which holds no C++ object.
BYPASSED = """
import pickle, skelwy
p, r, n, d = (t.__new__(t) for t in (skelwy.Pattern, skelwy.Random, skelwy.Count,
                                      skelwy.Letters))
good = skelwy.compile("BVs")
for use in (lambda: p.draw(), lambda: p.draw_many(3), lambda: p.count_names(),
            lambda: p.pattern, lambda: repr(p), lambda: hash(p), lambda: p == good,
            lambda: good == p, lambda: pickle.dumps(p), lambda: r(), lambda: r.seed(1),
            lambda: r.getstate(), lambda: r.setstate("0" * 63 + "1"), lambda: r.initial_seed,
            lambda: good.draw(r), lambda: good.distinct_names(5000, r), lambda: n.count,
            lambda: repr(n), lambda: n == good.count_ways(), lambda: d.to_dict(), lambda: len(d),
            lambda: skelwy.compile("s", dictionary=d), lambda: skelwy.Letters(d),
            lambda: pickle.dumps(d), lambda: good.draw_many(10, r, threads=2)):
    try:
        use()
    except TypeError as error:
        assert "made without its constructor" in str(error), error
    else:
        raise AssertionError("no error")
print("all raised")
"""


def test_objects_made_without_their_constructor_raise_and_never_crash():
    # In a process of its own: a crash or a hang fails the test, not the run.
    done = subprocess.run([sys.executable, "-c", BYPASSED], capture_output=True, text=True,
                          timeout=60)
    assert (done.returncode, done.stdout, done.stderr) == (0, "all raised\n", "")


EVERY_PROTOCOL = """
import pickle, skelwy
rng = skelwy.Random(5)
rng()
objects = (rng, skelwy.compile("!BVs", collapse=True), skelwy.Letters({"s": ["ka", "ri"]}))
for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
    again = [pickle.loads(pickle.dumps(o, protocol)) for o in objects]
    assert again[0].getstate() == rng.getstate(), protocol
    assert again[1:] == list(objects[1:]), protocol
print("all loaded")
"""


def test_every_pickle_protocol_loads_back_what_was_pickled():
    # Protocols 0 and 1 once aborted the interpreter: in a process of its own.
    done = subprocess.run([sys.executable, "-c", EVERY_PROTOCOL], capture_output=True, text=True,
                          timeout=60)
    assert (done.returncode, done.stdout, done.stderr) == (0, "all loaded\n", "")


@pytest.mark.parametrize("name", ["MiddleEarth", "Pokemon", "JapaneseNamesDiverse"])
def test_a_template_draws_the_command_lines_names(native_names, name):
    p = skelwy.template(name)
    # The native program compiles as the command line does.
    assert p.distinct_names(2000, skelwy.Random(3)) == native_names(
        skelwy.templates()[name], 2000, 3)
    assert p == skelwy.compile(skelwy.templates()[name], collapse=True, draw_work_limit=0)
    assert pickle.loads(pickle.dumps(p)) == p


@pytest.mark.parametrize("name", ["middleearth", " MiddleEarth", "", "!BVs", "Middle\udc80"])
def test_an_unknown_template_is_a_key_error_naming_it(name):
    with pytest.raises(KeyError) as raised:
        skelwy.template(name)
    assert raised.value.args == (name,)


def callables():
    """Every public function and method, bound where it is a method."""
    p, r, letters = skelwy.compile("s"), skelwy.Random(1), skelwy.Letters({"q": ["a"]})
    found = [getattr(skelwy, name) for name in skelwy.__all__
             if inspect.isbuiltin(getattr(skelwy, name))]
    for obj in (p, r, letters):
        found += [getattr(obj, name) for name in dir(obj)
                  if not name.startswith("_") and inspect.isbuiltin(getattr(obj, name))]
    return found


@pytest.mark.parametrize("function", callables(), ids=lambda f: f.__qualname__)
def test_every_call_takes_the_arguments_its_signature_shows(function):
    # Each parameter given as the signature allows, with a value of no use:
    # the call may refuse the value, never the way it was given.
    parameters = inspect.signature(function).parameters.values()
    by_position = [p for p in parameters if p.kind is not p.KEYWORD_ONLY]
    required = [p for p in parameters if p.default is p.empty]
    needed = (object(),) * len(required)
    ways = [((object(),) * len(by_position), {}),
            ((), {p.name: object() for p in required})]
    ways += [(needed, {p.name: object()}) for p in parameters
             if p.default is not p.empty and p.kind is not p.POSITIONAL_ONLY]
    for args, kwargs in ways:
        try:
            function(*args, **kwargs)
        except TypeError as error:
            assert "argument" not in str(error), error
        except (ValueError, OverflowError):
            pass
