// Planning the tables of a laid-out program: the stage after the layout,
// and the one that runs the interpreter, to find each table's texts.
#ifndef SKELWY_PATTERN_PROGRAM_TABLES_H_
#define SKELWY_PATTERN_PROGRAM_TABLES_H_

#include <cstddef>

#include "pattern/program/layout.h"

namespace skelwy::internal {

/// Gives the one-pick choices of `laid_out` a table of all their texts,
/// each as often as the pick takes it, within `table_budget` entries in
/// all, then seals the program. The work of finding a table's texts, a walk
/// of each of the choice's ways, is done only when the budget pays for it,
/// and within a bound of its own; the budget changes no draw.
Program PlanTables(LaidOut laid_out, std::size_t table_budget);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_PROGRAM_TABLES_H_
