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
/// and within a bound of its own; the budget changes no draw. Where draws
/// count their work (`counts_work`: a draw work limit), a choice with a
/// wrapper below it keeps its walk: its table would hold the wrapped texts
/// made, and a draw that picks one would be charged their bytes alone,
/// less than the walk it stands for, so that the budget would change which
/// draws pass the limit.
Program PlanTables(LaidOut laid_out, std::size_t table_budget, bool counts_work);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_PROGRAM_TABLES_H_
