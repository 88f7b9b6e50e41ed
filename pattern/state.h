// One open level of a pattern: the top level or a group.
#ifndef SKELWY_PATTERN_STATE_H_
#define SKELWY_PATTERN_STATE_H_

#include <cstddef>
#include <vector>

#include "skelwy/stringer.h"

namespace skelwy::internal {

struct state {
  RandFunc rand;
  StringerList items;
  std::vector<Wrapper> wrappers;
  std::size_t splitpos = 0;
  bool IsLiteral = false;
  bool IsGroup = false;

  void Add(StringerPtr g) { items.push_back(std::move(g)); }
  /// Closes the current alternative: afterwards items holds one generator
  /// per closed alternative.
  void Split();
  void Wrap(Wrapper w) { wrappers.push_back(std::move(w)); }
  /// The level's finished node, with its pending wrappers applied.
  StringerPtr Stringer();
  /// Applies the pending wrappers to g, first filed innermost, and clears
  /// them.
  StringerPtr applyWrappers(StringerPtr g);
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_STATE_H_
