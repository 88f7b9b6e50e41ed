"""Type stubs of the extension module skelwy._skelwy, re-exported by skelwy."""

import enum
from typing import Any, ClassVar, Iterable, Literal, Mapping, Sequence, SupportsIndex, Union, final

# What Random and Random.seed take as a seed.
_Seed = Union[SupportsIndex, str, bytes, bytearray, None]

__version__: str

class ErrorCode(enum.IntEnum):
    """Why a pattern does not compile, or a draw gave no name."""

    EMPTY_STACK = 1
    INVALID_SPLIT = 2
    UNBALANCED_GROUP = 3
    WORK_LIMIT = 4
    INVALID_LETTER = 5
    INVALID_TEXT = 6
    UNKNOWN_TEMPLATE = 7
    NO_NAMES = 8

class PatternError(ValueError):
    """A pattern that does not compile; str() is the command line's text."""

    # An ErrorCode on every error the module raises (None only on one made by hand).
    code: ErrorCode
    position: int | None
    open_bracket: int | None
    pattern: str | None

class DictionaryError(ValueError):
    """A dictionary key or text that cannot be a symbol letter or its text."""

    # An ErrorCode on every error the module raises (None only on one made by hand).
    code: ErrorCode
    letter: str | None

class WorkLimitError(RuntimeError):
    """A draw past its pattern's draw_work_limit; str() is 'work limit'."""

    code: ErrorCode

class Bound(enum.IntEnum):
    """How a Count relates to the true number."""

    EXACT = 0
    MORE_THAN = 1
    AT_LEAST = 2

@final
class Count:
    """A number of names or ways, with how far it was counted."""

    @property
    def count(self) -> int: ...
    @property
    def bound(self) -> Bound: ...
    @property
    def exact(self) -> bool: ...
    @property
    def work(self) -> int: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

@final
class Random:
    """skelwy's seedable generator: the same seed gives the same names everywhere."""

    def __init__(self, seed: _Seed = None) -> None: ...
    @property
    def initial_seed(self) -> int: ...
    def seed(self, seed: _Seed = None) -> None: ...
    def getstate(self) -> str: ...
    def setstate(self, state: str, /) -> None: ...
    def __call__(self) -> int: ...
    def __copy__(self) -> Random: ...
    def __deepcopy__(self, memo: dict[int, Any], /) -> Random: ...

@final
class Letters:
    """Symbol letters and their texts, compiled once for patterns to share."""

    def __init__(self, mapping: Mapping[str, Sequence[str]] | Letters) -> None: ...
    def to_dict(self) -> dict[str, list[str]]: ...
    def __len__(self) -> int: ...
    def __eq__(self, other: object) -> bool: ...
    __hash__: ClassVar[None]  # type: ignore[assignment]

@final
class Pattern:
    """A compiled pattern, made by compile(); immutable and safe to share between threads."""

    @property
    def pattern(self) -> str: ...
    @property
    def collapse(self) -> bool: ...
    @property
    def dictionary(self) -> dict[str, list[str]] | None: ...
    @property
    def table_budget(self) -> int: ...
    @property
    def draw_work_limit(self) -> int: ...
    def draw(self, rng: Random | None = None) -> str: ...
    def draw_many(
        self, count: SupportsIndex, rng: Random | None = None, *, threads: SupportsIndex | None = None
    ) -> list[str]: ...
    def distinct_names(
        self, count: SupportsIndex, rng: Random | None = None, *, threads: SupportsIndex | None = None
    ) -> list[str]: ...
    def count_names(
        self, cap: SupportsIndex = 1048576, *, max_work: SupportsIndex | None = None
    ) -> Count: ...
    def count_ways(self, cap: SupportsIndex | None = None) -> Count: ...
    def names(
        self, max_names: SupportsIndex = 1048576, *, max_work: SupportsIndex | None = None
    ) -> list[str]: ...
    def can_make(self, name: str, *, max_work: SupportsIndex | None = None) -> bool: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...
    def __copy__(self) -> Pattern: ...
    def __deepcopy__(self, memo: dict[int, Any], /) -> Pattern: ...

def compile(
    pattern: str,
    *,
    collapse: bool = False,
    dictionary: Mapping[str, Sequence[str]] | Letters | None = None,
    table_budget: SupportsIndex | None = None,
    draw_work_limit: SupportsIndex = 16777216,
) -> Pattern: ...
def template(name: str) -> Pattern: ...
def learn(
    names: Iterable[str],
    *,
    units: Literal["auto", "runs", "syllables", "syllables_and_endings"] = "auto",
) -> Pattern: ...
def templates() -> dict[str, str]: ...
def symbols() -> dict[str, str]: ...
def builtin_dictionary() -> dict[str, list[str]]: ...
