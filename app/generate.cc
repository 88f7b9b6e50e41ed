#include "app/generate.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "skelwy/options.h"

namespace skelwy::app {
namespace {

// Draws are made in batches: each name's table slot is requested as soon as
// it is drawn, and looked up a batch later, so that a large set's cache
// misses overlap with the drawing.
constexpr std::int64_t kBatch = 32;
// Long names are drawn fewer to a batch, so that each of the two batches in
// flight holds about this much text: the set keeps every name once, and two
// batches of 32 names of half a megabyte each would hold 32 MB more.
constexpr std::size_t kBatchBytes = std::size_t{1} << 20;

// One batch of draws: the names, each followed by NameSet::kPadding readable
// bytes, and their keys.
struct Drawn {
  Batch names{NameSet::kPadding};  // so that each name's key is found in place
  NameSet::Key keys[kBatch];
  std::size_t size = 0;

  std::string_view name(std::size_t k) const { return names[k]; }
  // The bytes the batch's names span, gaps between them included.
  std::size_t bytes() const {
    return size == 0 ? 0 : static_cast<std::size_t>(names[size - 1].end() - names[0].begin());
  }
  void Draw(const Pattern& pattern, RandomSource& gen, std::size_t n, const NameSet& set) {
    size = n;
    names.clear();
    pattern.DrawBatch(n, gen, names);
    for (std::size_t k = 0; k < n; ++k) keys[k] = set.KeyOfPadded(names[k]);
  }
  void Prefetch(const NameSet& set) const {
    for (std::size_t k = 0; k < size; ++k) set.Prefetch(keys[k]);
  }
};

// The number of names `pattern` can make, where the engine finds it worth
// counting before `count` draws; SIZE_MAX otherwise. Where it walks the
// ways, their texts are counted in a NameSet, which is made only then and
// is several times faster than the engine's own set.
std::size_t AllNames(const Pattern& pattern, std::int64_t count) {
  std::optional<NameSet> counted;
  const std::uint64_t known = pattern.CountNamesFor(count, [&counted](std::string_view text) {
    if (!counted) counted.emplace();
    return counted->Insert(text);
  });
  return known == 0 || known > std::numeric_limits<std::size_t>::max()
             ? std::numeric_limits<std::size_t>::max()
             : static_cast<std::size_t>(known);
}

}  // namespace

NameSet DrawDistinct(const Pattern& pattern, RandomSource& gen, std::int64_t count,
                     std::size_t all) {
  NameSet set(gen());
  if (count <= 0) return set;
  if (all != std::numeric_limits<std::size_t>::max()) {
    // Every name is known, and few: draw no more than could still be new
    // before looking them up, so that a pattern of one costly name is drawn
    // once.
    Drawn batch;
    for (std::int64_t left = count; left > 0 && set.size() < all;) {
      const std::size_t n = static_cast<std::size_t>(
          std::min<std::int64_t>({left, kBatch, static_cast<std::int64_t>(all - set.size())}));
      left -= static_cast<std::int64_t>(n);
      batch.Draw(pattern, gen, n, set);
      batch.Prefetch(set);
      for (std::size_t k = 0; k < n && set.size() < all; ++k)
        set.Insert(batch.name(k), batch.keys[k]);
    }
    return set;
  }
  // Each batch is looked up once the next one is drawn, so that its table
  // slots have long arrived. Each lookup asks for a slot of that next
  // batch: asked for all at once, they would wait on one another for the
  // few misses the processor keeps in flight.
  Drawn batches[2];
  std::int64_t left = count;
  std::int64_t per_batch = kBatch;
  const auto next = [&left, &per_batch] {
    const std::int64_t n = std::min(left, per_batch);
    left -= n;
    return static_cast<std::size_t>(n);
  };
  const auto fit = [&per_batch](const Drawn& d) {
    const std::size_t bytes = d.bytes();
    if (bytes > kBatchBytes) {
      per_batch = std::max<std::int64_t>(
          1, static_cast<std::int64_t>(static_cast<std::size_t>(per_batch) * kBatchBytes / bytes));
    }
  };
  batches[0].Draw(pattern, gen, next(), set);
  batches[0].Prefetch(set);
  fit(batches[0]);
  for (int b = 0;; b ^= 1) {
    const Drawn& ready = batches[b];
    Drawn& coming = batches[b ^ 1];
    coming.size = 0;
    if (left > 0) {
      coming.Draw(pattern, gen, next(), set);
      fit(coming);
    }
    set.WillOfferAtMost(static_cast<std::uint64_t>(left) + ready.size + coming.size);
    for (std::size_t k = 0; k < ready.size; ++k) {
      if (k < coming.size) set.Prefetch(coming.keys[k]);
      set.Insert(ready.name(k), ready.keys[k]);
    }
    if (coming.size == 0) return set;
  }
}

Result<NameList> Generate(std::int64_t count, std::string_view code) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  RandomSource gen(static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));

  Options options;
  options.collapse = true;
  // Tables of whole groups pay for themselves only over many draws; they
  // change the speed, never a name.
  options.table_budget =
      count > 0 ? static_cast<std::size_t>(std::min<std::int64_t>(count / 8, std::int64_t{1} << 20))
                : 0;
  auto pattern = Pattern::Compile(code, options);
  if (!pattern.ok()) {
    return Error("could not compile QX code: " + pattern.error().Text());
  }
  // When every name the pattern can yield is known to be few, drawing stops
  // once the set holds them all: later draws could add nothing.
  return NameList(DrawDistinct(*pattern, gen, count, AllNames(*pattern, count)));
}

}  // namespace skelwy::app
