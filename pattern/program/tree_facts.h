// What the layout reads off a generator tree before it lays the tree out:
// the kinds of text each node yields, the wrappers that can change no draw,
// the choices a random draw takes as one pick, and the most work a draw
// can take. Each is one pass over the nodes, without recursion.
#ifndef SKELWY_PATTERN_PROGRAM_TREE_FACTS_H_
#define SKELWY_PATTERN_PROGRAM_TREE_FACTS_H_

#include <cstdint>
#include <vector>

#include "pattern/tree/tree.h"

namespace skelwy::internal {

/// Whether every alternative of the choice `n` is a fixed text.
bool AllFixed(const Tree& tree, const Node& n);

/// The most work a draw of each node can take, children before parents: a
/// step each, and the bytes it writes besides, which a wrapper writes again
/// for its whole text. Long texts and deep stacks of wrappers over them
/// cost their bytes at every walk, and a table holds every text it has.
std::vector<std::uint64_t> LongestWalks(const Tree& tree);

/// The odds L of each choice that a random draw takes as one pick below L,
/// 0 for every other node: the choices among groups whose L is at most
/// kOnePickOdds and that lie inside no other such choice; empty when no
/// choice is among groups, as in most templates. Parents before children.
std::vector<std::uint32_t> OnePickChoices(const Tree& tree, NodeId root);

/// What is known of every text a node can yield, children before parents:
/// whether it is valid UTF-8, and whether it is valid with code points that
/// are all case stable. Texts joined keep both, and a wrapper keeps what
/// its kind declares it keeps (WrapperKind).
struct TextKinds {
  std::vector<bool> valid;
  std::vector<bool> stable;
};
TextKinds KindsOf(const Tree& tree);

/// Whether each node has a list of a shared dictionary below it (or is
/// one), children before parents.
std::vector<bool> SharesLetters(const Tree& tree);

/// Whether each node has a wrapper below it (or is one), children before
/// parents.
std::vector<bool> WrapsBelow(const Tree& tree);

/// The wrappers that cannot change a draw, which the program leaves out, as
/// each kind's Idle says: for the capitalizer, title casing case-stable
/// text inside a capitalizer that title-cases it again (each cased code
/// point becomes one that the outer pass treats exactly as the original,
/// and the outer pass sets every letter's case afresh from the word it is
/// in); for the reverser, two reversals of valid UTF-8 in a row. Deep
/// nesting of either would otherwise cost time quadratic in the depth at
/// every draw. Parents before children.
std::vector<bool> IdleWrappers(const Tree& tree, NodeId root, const TextKinds& kinds);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_PROGRAM_TREE_FACTS_H_
