#include "pattern/compiler/level.h"

namespace skelwy::internal {

void Level::Split(Tree& tree) {
  const NodeId alternative = tree.EndJoin(joining, items, split_at);
  items.push_back(alternative);
  ++split_at;
}

NodeId Level::Close(Tree& tree) {
  NodeId node;
  if (!is_group) {
    node = tree.EndJoin(joining, items, 0);
  } else if (items.size() == 1) {
    node = items.front();
  } else {
    node = tree.Choice(items);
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
