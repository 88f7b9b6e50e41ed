// Whether a program can make a given name, from the graph of its names.
#ifndef SKELWY_PATTERN_AUTOMATON_MATCH_H_
#define SKELWY_PATTERN_AUTOMATON_MATCH_H_

#include <string_view>

#include "pattern/automaton/graph.h"
#include "pattern/program/program.h"
#include "skelwy/pattern.h"

namespace skelwy::internal {

/// Whether some path of `g` makes exactly `name` (collapsed, when the
/// graph collapses). Each node keeps the places of the name that paths to
/// it have made; an edge's text is tried at each of them, for a unit and
/// its bytes. kUnknown when the budget runs out first.
MatchResult::Answer Match(const TextGraph& g, std::string_view name, Budget& budget);

/// The same for `p`, its graph made within the same budget.
MatchResult CanMake(const Program& p, std::string_view name, const CountOptions& limits);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_AUTOMATON_MATCH_H_
