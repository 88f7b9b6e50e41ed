// What a compiled Pattern holds, for the engine's own code.
#ifndef SKELWY_PATTERN_PATTERN_IMPL_H_
#define SKELWY_PATTERN_PATTERN_IMPL_H_

#include <atomic>
#include <cstddef>

#include "pattern/program/program.h"
#include "skelwy/options.h"
#include "skelwy/pattern.h"

namespace skelwy {

struct Pattern::Impl {
  internal::Program program;
  IndexFunction index;
  mutable std::atomic<std::size_t> patterns{1};  // the Patterns that share it
};

/// The engine's door into a Pattern: its program, for tests and benchmarks.
struct PatternAccess {
  static const internal::Program& ProgramOf(const Pattern& p) { return p.impl_->program; }
};

}  // namespace skelwy

#endif  // SKELWY_PATTERN_PATTERN_IMPL_H_
