// The stack of open pattern levels.
#ifndef SKELWY_PATTERN_COMPILER_LEVEL_STACK_H_
#define SKELWY_PATTERN_COMPILER_LEVEL_STACK_H_

#include <cstddef>
#include <vector>

#include "pattern/compiler/level.h"

namespace skelwy::internal {

class LevelStack {
 public:
  void Push(Level s) { levels_.push_back(std::move(s)); }
  /// Removes and returns the top level; the stack must not be empty.
  Level Pop() {
    Level s = std::move(levels_.back());
    levels_.pop_back();
    return s;
  }
  /// The top level, or nullptr when the stack is empty.
  Level* Top() { return levels_.empty() ? nullptr : &levels_.back(); }
  std::size_t size() const { return levels_.size(); }

 private:
  std::vector<Level> levels_;
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_COMPILER_LEVEL_STACK_H_
