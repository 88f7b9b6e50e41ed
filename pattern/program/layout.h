// Laying a generator tree out as a program.
#ifndef SKELWY_PATTERN_PROGRAM_LAYOUT_H_
#define SKELWY_PATTERN_PROGRAM_LAYOUT_H_

#include <cstddef>

#include "pattern/program/program.h"
#include "pattern/tree/tree.h"

namespace skelwy::internal {

/// The program of the tree under `root`. A choice among fixed texts becomes
/// one pick from a table of texts, a small group of groups one pick below
/// its ways' odds, and consecutive such picks a run that a random generator
/// draws from one word, all as the tree alone decides (see program.h). A
/// group of groups' pick also gets a table of all its texts, each as often
/// as the pick takes it, within `table_budget` entries in all: the work of
/// finding them is done only when that budget pays for it, and the budget
/// changes no draw. With `collapse`, the collapser covers each whole
/// draw. Works without recursion.
Program LayOut(const Tree& tree, NodeId root, std::size_t table_budget, bool collapse);

/// The same tree read plainly, for checking the program's shortcuts
/// against: no tables and no runs, every wrapper applied at its own level
/// to the whole of its text, none left out.
Program LayOutPlain(const Tree& tree, NodeId root, bool collapse);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_PROGRAM_LAYOUT_H_
