/*
 * Reduces one level's items to a single node: Split folds everything since the last split into one
 * item, and Stringer joins the items left and wraps the result.
 */
#include "pattern/compiler/state.h"

#include <span>

namespace skelwy::internal {

void state::Split(Tree& tree) {
  // An empty alternative still needs a node; "(|)" comes here twice.
  if (items.size() <= splitpos) {
    items.push_back(tree.Empty());
    ++splitpos;
    return;
  }
  if (items.size() - splitpos > 1) {
    items[splitpos] = tree.Sequence(std::span<const NodeId>(items).subspan(splitpos));
  }
  ++splitpos;
  items.resize(splitpos);
}

NodeId state::Stringer(Tree& tree) {
  NodeId node;
  if (items.size() == 1) {
    node = items.front();
  } else if (IsGroup) {
    node = tree.Choice(items);
  } else {
    node = tree.Sequence(items);
  }
  items.clear();
  return applyWrappers(tree, node);
}

NodeId state::applyWrappers(Tree& tree, NodeId g) {
  for (const Wrapper w : wrappers) g = tree.Wrap(w, g);
  wrappers.clear();
  return g;
}

}  // namespace skelwy::internal
