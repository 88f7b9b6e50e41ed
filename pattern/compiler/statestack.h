// The stack of open pattern levels.
#ifndef SKELWY_PATTERN_COMPILER_STATESTACK_H_
#define SKELWY_PATTERN_COMPILER_STATESTACK_H_

#include <cstddef>
#include <vector>

#include "pattern/compiler/state.h"

namespace skelwy::internal {

class statestack {
 public:
  void Push(state s) { levels_.push_back(std::move(s)); }
  /// Removes and returns the top level; the stack must not be empty.
  state Pop() {
    state s = std::move(levels_.back());
    levels_.pop_back();
    return s;
  }
  /// The top level, or nullptr when the stack is empty.
  state* Top() { return levels_.empty() ? nullptr : &levels_.back(); }
  std::size_t size() const { return levels_.size(); }

 private:
  std::vector<state> levels_;
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_COMPILER_STATESTACK_H_
