// Laying a generator tree out as a program: the layout stage, which runs
// after the compiler and before the tables are planned (tables.h).
#ifndef SKELWY_PATTERN_PROGRAM_LAYOUT_H_
#define SKELWY_PATTERN_PROGRAM_LAYOUT_H_

#include <cstdint>
#include <vector>

#include "pattern/program/program.h"
#include "pattern/tree/tree.h"

namespace skelwy::internal {

/// A choice that a random draw takes as one pick (a kTable step, alone or
/// in a run), which may get a table of its texts.
struct TableChoice {
  NodeId node;
  std::uint32_t targets;  // its alt_at: its bodies are at targets[targets]...
  std::uint32_t bodies;   // its alt_n
  std::uint32_t odds;     // the pick's count, L
  std::uint64_t ways;     // the ways through the choice, saturated
  std::uint64_t walk;     // the most work one of its ways takes (LongestWalks)
  bool shares;            // a shared dictionary's list is below it (SharesLetters)
  bool wraps;             // a wrapper is below it (WrapsBelow)
};

/// A program laid out, its tables not yet planned.
struct LaidOut {
  Program program;
  std::vector<TableChoice> choices;  // in the order the budget goes to them
};

/// The program of the tree under `root`. A choice among fixed texts becomes
/// one pick from a table of texts, a small group of groups one pick below
/// its ways' odds, and consecutive such picks a run that a random generator
/// draws from one word, all as the tree alone decides (see program.h). The
/// groups of groups' picks are left without their tables: PlanTables finds
/// them, then Seal finishes the program. With `collapse`, the collapser
/// covers each whole draw. Works without recursion.
LaidOut LayOut(const Tree& tree, NodeId root, bool collapse);

/// Finishes a program once its tables are known: the one-run form and its
/// literal words, the ASCII flag, a collapser that can change no draw left
/// out, and the pool's slack.
void Seal(Program& p);

/// The same tree read plainly, for checking the program's shortcuts
/// against: no tables and no runs, every wrapper applied at its own level
/// to the whole of its text, none left out. Sealed.
Program LayOutPlain(const Tree& tree, NodeId root, bool collapse);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_PROGRAM_LAYOUT_H_
