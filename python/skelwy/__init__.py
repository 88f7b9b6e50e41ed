"""Fantasy names from patterns: the skelwy engine for Python.

skelwy draws random names from a small pattern language, such as
'!BVs<v|(dim)>', or from one of its built-in templates. A pattern is
compiled once, as with the re module, and then drawn from:

    >>> import skelwy
    >>> pattern = skelwy.compile("!BVs<v|(dim)>", collapse=True)
    >>> pattern.distinct_names(5, skelwy.Random(2024))
    ['Doedardim', 'Fokina', 'Schyhondim', 'Yyperi', 'Steathi']

The same pattern and seed give the same names as the skelwy command line's
engine, the C++ library (skelwy::Pattern::DistinctNames with
skelwy::RandomSource) and the web page, on every machine.

Functions:
    compile(pattern, *, collapse=False, dictionary=None, table_budget=None,
            draw_work_limit={limit}) -> Pattern
    template(name) -> Pattern              a template as the command line draws it
    learn(names, *, units='auto') -> Pattern   a pattern learned from sample names
    templates() -> dict[str, str]          the built-in templates
    symbols() -> dict[str, str]            the symbol letters and their meanings
    builtin_dictionary() -> dict[str, list[str]]   the letters' texts

Classes:
    Pattern       a compiled pattern: draw, draw_many, distinct_names,
                  count_names, count_ways, names, can_make
    Random        the engine's seedable generator
    Letters       symbol letters compiled once, for patterns to share
    Count, Bound  a number of names or ways and how far it was counted
    PatternError  raised by compile(): a ValueError with code and position
    DictionaryError  raised for a dictionary key or text that cannot be one
    WorkLimitError  raised by draw() past the pattern's draw_work_limit
    ErrorCode     why a pattern does not compile, or a draw gave no name

The language: {letters} stand for a random entry of a list
(see symbols()); any other character stands for itself. (...) is a literal
group, <...> a symbol group, | separates a group's alternatives, ! title-cases
and ~ reverses the component it applies to.

A Pattern is immutable and may be shared between threads. A short call (a
draw, a few names) keeps the GIL; many names, counting and enumerating run
without it, so threads make them in parallel, and Ctrl-C stops them.
"""

from ._skelwy import (
    Bound,
    Count,
    DictionaryError,
    ErrorCode,
    Letters,
    Pattern,
    PatternError,
    Random,
    WorkLimitError,
    __version__,
    builtin_dictionary,
    compile,
    learn,
    symbols,
    template,
    templates,
)

__all__ = [
    "Bound",
    "Count",
    "DictionaryError",
    "ErrorCode",
    "Letters",
    "Pattern",
    "PatternError",
    "Random",
    "WorkLimitError",
    "__version__",
    "builtin_dictionary",
    "compile",
    "learn",
    "symbols",
    "template",
    "templates",
]

# The letters and the default limit are the engine's, filled in as the
# binding's own docstrings are (none to fill under python -OO).
if __doc__ is not None:
    __doc__ = __doc__.replace("{letters}", " ".join(symbols())).replace(
        "{limit}", f"2**{compile('x').draw_work_limit.bit_length() - 1}")
