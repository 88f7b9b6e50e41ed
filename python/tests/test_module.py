"""What the package offers besides patterns: templates, symbol letters, the
version; its stubs and documentation kept true to it."""

import ast
import doctest
import pathlib
import re
import subprocess
import sys

import pytest

import skelwy

SOURCE = pathlib.Path(__file__).resolve().parent.parent
GOLDEN = SOURCE.parent / "testing" / "golden" / "names.tsv"


def golden_templates():
    """The templates testing/golden/names.tsv pins, name to pattern: each
    "# name" heading before the edge patterns, and the pattern of its rows."""
    out, name = {}, None
    for line in GOLDEN.read_text(encoding="utf-8").splitlines():
        if line == "# Edge patterns":
            break
        if line.startswith("# ") and not any(c in line[2:] for c in " \t"):
            name = line[2:]
        elif name and line and not line.startswith("#"):
            out[name] = line.split("\t")[2]
    return out


@pytest.mark.skipif(not GOLDEN.exists(), reason="no testing/golden/names.tsv in this tree")
def test_templates_are_those_the_golden_file_pins_and_compile():
    templates = skelwy.templates()
    assert templates == golden_templates()
    assert list(templates) == sorted(templates)
    assert {"MiddleEarth", "Pokemon", "JapaneseNamesDiverse"} <= templates.keys()
    for name, pattern in templates.items():
        assert skelwy.compile(pattern).draw(skelwy.Random(1)), name
    templates["MiddleEarth"] = "x"  # a fresh dict each call
    assert skelwy.templates()["MiddleEarth"] != "x"


def test_symbols_and_the_builtin_dictionary_name_the_same_letters():
    symbols = skelwy.symbols()
    assert symbols["s"] == "generic syllable" and symbols["v"] == "vowel"
    assert all(len(letter) == 1 and meaning for letter, meaning in symbols.items())
    texts = skelwy.builtin_dictionary()
    assert set(texts) == set(symbols)
    assert all(texts[letter] and all(isinstance(t, str) for t in texts[letter]) for letter in texts)
    # Each letter draws its own texts and no other.
    for letter in symbols:
        assert set(skelwy.compile(letter).names()) == set(texts[letter]), letter


def test_the_docstrings_list_the_engines_letters_and_default_limit():
    letters = " ".join(skelwy.symbols())
    first, meaning = next(iter(skelwy.symbols().items()))
    assert f"letters, {letters}, with" in skelwy.symbols.__doc__
    assert f"('{first}': '{meaning}', ...)" in skelwy.symbols.__doc__
    assert f"The language: {letters} stand for" in skelwy.__doc__
    limit = skelwy.compile("x").draw_work_limit
    power = f"2**{limit.bit_length() - 1}"
    assert 2 ** (limit.bit_length() - 1) == limit
    assert f"draw_work_limit={power})" in skelwy.__doc__
    assert f"the default, {power}," in skelwy.compile.__doc__
    assert "{" not in skelwy.__doc__ + skelwy.compile.__doc__ + skelwy.symbols.__doc__


def test_the_version_is_the_programs():
    # The one place the version is set.
    project = re.search(r"project\(skelwy VERSION (\S+)", (SOURCE.parent / "CMakeLists.txt").read_text())
    assert skelwy.__version__ == project.group(1)


def members_of(node):
    """The names a stub's class body declares, with the values it gives them."""
    out = {}
    for item in node.body:
        if isinstance(item, ast.FunctionDef):
            out[item.name] = None
        elif isinstance(item, ast.AnnAssign):
            out[item.target.id] = None
        elif isinstance(item, ast.Assign):
            out[item.targets[0].id] = ast.literal_eval(item.value)
    return out


def test_the_stubs_declare_exactly_what_the_module_has():
    stub = ast.parse((SOURCE / "skelwy" / "_skelwy.pyi").read_text())
    declared = {}
    for node in stub.body:
        if isinstance(node, ast.ClassDef):
            declared[node.name] = members_of(node)
        elif isinstance(node, ast.FunctionDef):
            declared[node.name] = None
        elif isinstance(node, ast.AnnAssign):
            declared[node.target.id] = None
    assert set(declared) == set(skelwy.__all__)
    for name, members in declared.items():
        runtime = getattr(skelwy, name)
        if members is None or issubclass(runtime, BaseException):
            continue
        for member, value in members.items():
            if member != "__init__":
                assert hasattr(runtime, member), f"{name}.{member}"
            if value is not None:
                assert getattr(runtime, member) == value, f"{name}.{member}"
        public = {m for m in vars(runtime) if not m.startswith("_")}
        if issubclass(runtime, int):  # an enum: its members
            public = set(runtime.__members__)
        assert public <= members.keys(), f"{name} lacks stubs for {public - members.keys()}"
    assert (SOURCE / "skelwy" / "py.typed").exists()


def test_every_public_name_is_documented_and_the_docstring_example_holds():
    for name in skelwy.__all__:
        value = getattr(skelwy, name)
        if name != "__version__":
            assert value.__doc__ and len(value.__doc__) > 20, name
        for member, attribute in vars(value).items() if isinstance(value, type) else ():
            if not member.startswith("_") and callable(attribute):
                assert attribute.__doc__, f"{name}.{member}"
    assert skelwy.Pattern.__module__ == skelwy.compile.__module__ == "skelwy"
    failed, tried = doctest.testmod(skelwy)
    assert tried > 0 and failed == 0


def test_the_example_runs():
    out = subprocess.run([sys.executable, str(SOURCE / "examples" / "world.py"), "7"],
                         check=True, capture_output=True, text=True).stdout
    again = subprocess.run([sys.executable, str(SOURCE / "examples" / "world.py"), "7"],
                           check=True, capture_output=True, text=True).stdout
    assert out == again and "unbalanced group" in out
