// Counting a program's distinct names on the graph of its texts, without
// listing them.
#ifndef SKELWY_PATTERN_AUTOMATON_COUNT_H_
#define SKELWY_PATTERN_AUTOMATON_COUNT_H_

#include <cstdint>
#include <optional>

#include "pattern/automaton/graph.h"
#include "pattern/program/program.h"
#include "skelwy/pattern.h"

namespace skelwy::internal {

/// The number of distinct names of `g` (saturated at UINT64_MAX), or
/// nothing when the budget runs out first.
///
/// The names are a finite language, and the number of its strings is the
/// number of paths of a deterministic automaton of it. The automaton is
/// made from the graph by subsets, one state for each set of places in the
/// graph's texts that one name so far can have reached: a node, or a code
/// point of an edge's text. Under the collapser a code point that the rule
/// of runs drops moves a place on without a letter of the name, and the
/// rule's state (the code point before and how often it repeats) is the
/// same for every place of a set, since the name so far decides it. Each
/// state costs its places and 64 units, each of its moves a unit, and the
/// counts are summed from the last states back, without recursion.
std::optional<std::uint64_t> CountDistinct(const TextGraph& g, Budget& budget);

/// Pattern::CountNames: counted on the automaton within three quarters of
/// `limits.max_work`, and where that runs out, by walking the ways
/// (ForEachDistinctName) within what is left, as before there was an
/// automaton.
NameCount CountNames(const Program& p, const CountOptions& limits);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_AUTOMATON_COUNT_H_
