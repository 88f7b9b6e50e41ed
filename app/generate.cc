#include "app/generate.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "pattern/enumerate.h"
#include "pattern/stringers/walker.h"
#include "skelwy/compile.h"

namespace skelwy::app {
namespace {

// Enumerating takes about one walk of the tree per way through it, so it
// pays only when the ways are few next to the draws; the ways are capped so
// that the set it fills stays small.
constexpr std::int64_t kDrawsPerWay = 16;
constexpr std::uint64_t kMaxWays = std::uint64_t{1} << 22;
// Pattern bytes a draw may walk for about the cost of one enumeration step.
constexpr std::uint64_t kBytesPerStep = 64;

// Draws are made in batches: each name's table slot is requested as soon as
// it is drawn, and looked up a batch later, so that a large set's cache
// misses overlap with the drawing.
constexpr std::int64_t kBatch = 32;

}  // namespace

NameList::NameList(NameSet set) : set_(std::move(set)) {
  set_.Seal();
  set_.ForEach([this](std::uint64_t at) { longest_ = std::max(longest_, set_.At(at).size()); });
}

namespace {

// One batch of draws: the names back to back, where each ends, their keys.
struct Batch {
  internal::TextBuffer buf;
  std::size_t ends[kBatch + 1] = {};
  NameSet::Key keys[kBatch];
  std::size_t size = 0;

  std::string_view name(std::size_t k) const {
    return std::string_view(buf.data() + ends[k], ends[k + 1] - ends[k]);
  }
  void Draw(const internal::Plan& plan, std::size_t n, const NameSet& set) {
    size = n;
    buf.clear();
    plan.Draw(buf, n, ends + 1);
    for (std::size_t k = 0; k < n; ++k) {
      // The buffer's slack, or the next name, pads this one.
      keys[k] = NameSet::KeyOfPadded(name(k));
      set.Prefetch(keys[k]);
    }
  }
};

}  // namespace

NameSet DrawDistinct(const Stringer& tree, std::int64_t count, std::size_t all) {
  NameSet set;
  if (count <= 0) return set;
  const internal::Plan plan(tree, static_cast<std::uint64_t>(count));
  // Each batch is looked up while the next one is drawn, so that its table
  // slots have long arrived.
  Batch batches[2];
  std::int64_t left = count;
  const auto next = [&left] {
    const std::int64_t n = std::min(left, kBatch);
    left -= n;
    return static_cast<std::size_t>(n);
  };
  batches[0].Draw(plan, next(), set);
  for (int b = 0;; b ^= 1) {
    Batch& ready = batches[b];
    if (left > 0) batches[b ^ 1].Draw(plan, next(), set);
    for (std::size_t k = 0; k < ready.size; ++k) {
      set.Insert(ready.name(k), ready.keys[k]);
      if (set.size() >= all) return set;
    }
    if (left == 0 && batches[b ^ 1].size == 0) return set;
    ready.size = 0;
  }
}

std::size_t CountDistinct(const Stringer& tree, std::int64_t count, std::size_t pattern_bytes) {
  if (count / kDrawsPerWay == 0) return 0;
  auto limit = std::min(static_cast<std::uint64_t>(count / kDrawsPerWay), kMaxWays);
  // One way's walk can be as long as the tree, which the pattern's length
  // bounds: a deep pattern with few ways would otherwise cost far more to
  // enumerate than its draws.
  const std::uint64_t per_walk = std::max<std::uint64_t>(1, pattern_bytes / kBytesPerStep);
  limit = std::min(limit, static_cast<std::uint64_t>(count) / per_walk);
  if (limit == 0) return 0;
  NameSet names;
  const bool known = internal::EnumerateTexts(
      tree, limit, [&names](std::string_view text) { names.Insert(text); });
  return known ? names.size() : 0;
}

Result<NameList> Generate(std::int64_t count, std::string_view code) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  DefaultSource().Seed(static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));

  Result<StringerPtr> tree = Compile(code, {Collapse(true)});
  if (!tree.ok()) return {{}, Error::WithContext("could not compile QX code", tree.error)};
  // When every name the tree can yield is known to be few, drawing stops
  // once the set holds them all: later draws could add nothing.
  std::size_t all = CountDistinct(*tree.value, count, code.size());
  if (all == 0) all = std::numeric_limits<std::size_t>::max();
  NameList names(DrawDistinct(*tree.value, count, all));
  // The tree lives as long as the process, which runs one batch: tearing
  // down a large tree would be work for nothing at the end of the run. A
  // later batch replaces it.
  static StringerPtr* const batch_tree = new StringerPtr;
  *batch_tree = std::move(tree.value);
  return {std::move(names), {}};
}

}  // namespace skelwy::app
