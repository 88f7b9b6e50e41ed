// The compiled pattern's own surface: compiling, sharing, and a draw from
// the thread's generator. Drawing into texts and batches is in batches/,
// distinct names in names/, counting and walks in automaton/counting.cc.
#include "skelwy/pattern.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "pattern/compiler/compile.h"
#include "pattern/dictionary/compiled.h"
#include "pattern/interpreter/ways.h"
#include "pattern/pattern_impl.h"
#include "pattern/program/layout.h"
#include "pattern/program/tables.h"
#include "pattern/tree/tree.h"
#include "skelwy/random.h"
#include "skelwy/templates.h"

namespace skelwy {

Result<Pattern> Pattern::Compile(std::string_view pattern, const Options& options) {
  if (options.dictionary != nullptr && !options.compiled_dictionary) {
    if (const std::optional<Error> bad = internal::CheckDictionary(*options.dictionary))
      return *bad;
  }
  return PatternAccess::CompileUnchecked(pattern, options);
}

Result<Pattern> PatternAccess::CompileUnchecked(std::string_view pattern, const Options& options) {
  internal::Tree tree;
  Result<internal::NodeId> root =
      options.compiled_dictionary
          ? internal::CompileTree(pattern, *options.compiled_dictionary, tree)
          : internal::CompileTree(pattern, options.dictionary, tree);
  if (!root.ok()) return root.error();
  auto impl = std::make_unique<Pattern::Impl>();
  internal::Program& p = impl->program;
  // Compile, lay out, then plan the tables, the one stage that runs the
  // interpreter.
  p = internal::PlanTables(internal::LayOut(tree, *root, options.collapse), options.table_budget,
                           options.draw_work_limit != 0);
  p.work_limit = options.draw_work_limit;
  // Found once, so that no count or walk pays for it again.
  p.walk_cost = internal::WalkCost(p);
  // A draw within one walk's cost, with no wrapper to lengthen its text,
  // cannot reach the limit: it need not count its texts' bytes.
  const bool wrapped = std::any_of(p.steps.begin(), p.steps.end(), [](const internal::Step& s) {
    return s.op == internal::Op::kWrap;
  });
  p.count_work = p.work_limit != 0 && (wrapped || p.walk_cost > p.work_limit);
  impl->index = options.index_function;
  return Pattern(impl.release());
}

Result<Pattern> Pattern::FromTemplate(std::string_view name) {
  const Template* t = FindTemplate(name);
  if (t == nullptr) return Error(ErrorCode::kUnknownTemplate);
  Options options;
  options.collapse = true;
  return Compile(t->pattern, options);
}

Pattern::Pattern(const Pattern& other) noexcept : impl_(other.impl_) {
  impl_->patterns.fetch_add(1, std::memory_order_relaxed);
}

Pattern& Pattern::operator=(const Pattern& other) noexcept {
  Pattern copy(other);
  std::swap(impl_, copy.impl_);
  return *this;
}

Pattern::~Pattern() {
  // The last one out frees the program, after every other sharer's reads.
  if (impl_->patterns.fetch_sub(1, std::memory_order_acq_rel) == 1) delete impl_;
}

std::string Pattern::Draw() const {
  if (impl_->index) {
    RandomSource unused;
    return Draw(unused);
  }
  return Draw(ThreadRandomSource());
}

bool Pattern::has_index_function() const noexcept { return static_cast<bool>(impl_->index); }

}  // namespace skelwy
