// One open level of a pattern: the top level or a group.
#ifndef SKELWY_PATTERN_COMPILER_LEVEL_H_
#define SKELWY_PATTERN_COMPILER_LEVEL_H_

#include <cstddef>
#include <vector>

#include "pattern/tree/tree.h"

namespace skelwy::internal {

struct Level {
  std::vector<NodeId> items;
  std::vector<Wrapper> wrappers;  // pending, in the order filed
  std::size_t split_at = 0;
  bool is_literal = false;
  bool is_group = false;
  std::size_t opened_at = 0;  // a group's bracket, for the error when it is left open

  void Add(NodeId g) { items.push_back(g); }
  /// Closes the current alternative: afterwards items holds one node per
  /// closed alternative.
  void Split(Tree& tree);
  void Wrap(Wrapper w) { wrappers.push_back(w); }
  /// The level's finished node, with its pending wrappers applied.
  NodeId Close(Tree& tree);
  /// Applies the pending wrappers to g, first filed innermost, and clears
  /// them.
  NodeId ApplyWrappers(Tree& tree, NodeId g);
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_COMPILER_LEVEL_H_
