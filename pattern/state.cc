/*
 * Folds the items gathered at one open level into a single node, one slot per closed alternative,
 * then wraps it.
 */
#include "pattern/state.h"

#include <iterator>
#include <memory>

namespace skelwy::internal {

void state::Split() {
  if (items.size() <= splitpos) {
    items.push_back(std::make_shared<Empty>());
    ++splitpos;
    return;
  }
  if (items.size() - splitpos > 1) {
    // With splitpos 1 and items a, b, c, the Sequence of b and c takes slot 1, and the resize to 2
    // drops the emptied slot.
    const auto first = items.begin() + static_cast<std::ptrdiff_t>(splitpos);
    StringerList alternative(std::make_move_iterator(first), std::make_move_iterator(items.end()));
    items[splitpos] = std::make_shared<Sequence>(std::move(alternative));
  }
  ++splitpos;
  items.resize(splitpos);
}

StringerPtr state::Stringer() {
  StringerPtr node;
  if (items.size() == 1) {
    node = std::move(items.front());
  } else if (IsGroup) {
    // Each item counts as one alternative here, so Split must have closed the last one first.
    node = MakeRandom(std::move(items), rand);
  } else {
    node = std::make_shared<Sequence>(std::move(items));
  }
  items.clear();
  return applyWrappers(std::move(node));
}

StringerPtr state::applyWrappers(StringerPtr g) {
  for (const Wrapper& w : wrappers) g = w(std::move(g));
  wrappers.clear();
  return g;
}

}  // namespace skelwy::internal
