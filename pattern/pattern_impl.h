// What a compiled Pattern holds, for the engine's own code.
#ifndef SKELWY_PATTERN_PATTERN_IMPL_H_
#define SKELWY_PATTERN_PATTERN_IMPL_H_

#include <atomic>
#include <cstddef>
#include <string_view>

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
  /// Pattern::Compile without checking `options.dictionary`: the engine
  /// draws from texts of any bytes, which only the public door refuses, and
  /// its tests of such texts come in here.
  static Result<Pattern> CompileUnchecked(std::string_view pattern, const Options& options);
};

}  // namespace skelwy

#endif  // SKELWY_PATTERN_PATTERN_IMPL_H_
