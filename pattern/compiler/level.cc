/*
 * Folds the nodes gathered on one level into a single node; split_at parts the closed alternatives
 * in items from the pieces of the open one.
 */
#include "pattern/compiler/level.h"

#include <span>

namespace skelwy::internal {

void Level::Split(Tree& tree) {
  if (items.size() <= split_at) {
    items.push_back(tree.Empty());
    ++split_at;
    return;
  }
  if (items.size() - split_at > 1) {
    // With items {x, a, b} and split_at 1, a and b become one node at index 1.
    items[split_at] = tree.Sequence(std::span<const NodeId>(items).subspan(split_at));
  }
  ++split_at;
  items.resize(split_at);
}

NodeId Level::Close(Tree& tree) {
  NodeId node;
  if (items.size() == 1) {
    node = items.front();
  } else if (is_group) {
    node = tree.Choice(items);
  } else {
    node = tree.Sequence(items);
  }
  items.clear();
  return ApplyWrappers(tree, node);
}

NodeId Level::ApplyWrappers(Tree& tree, NodeId g) {
  for (const Wrapper w : wrappers) g = tree.Wrap(w, g);
  wrappers.clear();
  return g;
}

}  // namespace skelwy::internal
