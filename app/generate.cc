#include "app/generate.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pattern/batches/seeded.h"
#include "pattern/names/draw_distinct.h"
#include "skelwy/options.h"

namespace skelwy::app {
namespace {

// The number of names `pattern` can make, where the engine finds it worth
// counting before `count` draws; SIZE_MAX otherwise.
std::size_t AllNames(const Pattern& pattern, std::int64_t count) {
  const std::uint64_t known = pattern.CountNamesFor(count);
  return known == 0 || known > std::numeric_limits<std::size_t>::max()
             ? std::numeric_limits<std::size_t>::max()
             : static_cast<std::size_t>(known);
}

// Batches of at least this many draws are drawn on every core; smaller
// ones, the default job's included, on the calling thread alone. Below it
// one thread is fast enough, and holds less: the threads' sets, each
// doubling on its own, and their chunks in flight took 143 to 150 MB for
// 10^7 draws of BVCs or JapaneseNamesDiverse, where one set takes 130 and
// 67 MB.
constexpr std::int64_t kThreadedDraws = std::int64_t{1} << 25;

// The most work one draw may take, in bytes written and gone over (see
// Options::draw_work_limit). Every draw is linear in the pattern and its
// name, which from one argument stay far below this, but for capitalizers
// nested, with text between them, around letters whose casing does not
// compose: those case all the text inside at every level, and end here,
// in well under a second, rather than after minutes.
constexpr std::uint64_t kDrawWorkLimit = std::uint64_t{1} << 26;

}  // namespace

NameList::NameList(NameSet set) {
  std::vector<NameSet> sets;
  sets.push_back(std::move(set));
  *this = NameList(std::move(sets));
}

NameList::NameList(std::vector<NameSet> sets) : sets_(std::move(sets)) {
  if (sets_.empty()) sets_.emplace_back();
  starts_.push_back(0);
  for (NameSet& set : sets_) {
    set.Seal();
    starts_.push_back(starts_.back() + set.size());
    if (set.size() > 0) {
      longest_ = std::max(longest_, set.longest());
      ascii_ = ascii_ && set.ascii();
    }
  }
}

std::size_t NameList::SetOf(std::size_t i) const {
  // The last set whose names begin at or before i, skipping empty ones.
  const auto after = std::upper_bound(starts_.begin(), starts_.end() - 1, i);
  return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

NameSet DrawDistinct(const Pattern& pattern, RandomSource& gen, std::int64_t count, std::size_t all,
                     bool* whole) {
  NameSet set(gen());
  if (all != std::numeric_limits<std::size_t>::max()) set.Reserve(all);
  const bool made = internal::DrawDistinct(pattern, gen, count, all, set, [](std::string_view) {});
  if (whole != nullptr) *whole = made;
  return set;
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
  options.draw_work_limit = kDrawWorkLimit;
  const auto over_limit = [] {
    return Error("could not draw a name: work limit (one draw takes more than " +
                 std::to_string(kDrawWorkLimit) + " bytes of work)");
  };
  auto pattern = Pattern::Compile(code, options);
  if (!pattern.ok()) {
    return Error("could not compile QX code: " + pattern.error().Text());
  }
  // A large batch is drawn on every core, each keeping a set of its share
  // of the names, unless the names are known to be few: counting them then
  // costs little next to one thread's share of the draws, and drawing stops
  // once the set holds them all, since later draws could add nothing.
  const unsigned threads =
      count >= kThreadedDraws
          ? internal::BatchThreads(0, static_cast<std::size_t>(count / BatchOptions::kChunkDraws),
                                   pattern->has_index_function())
          : 1;
  const std::size_t all = AllNames(*pattern, count / threads);
  if (threads > 1 && all == std::numeric_limits<std::size_t>::max()) {
    const std::uint64_t seed = gen();
    internal::Shares shares;
    internal::DistinctOnThreads(*pattern, count, seed, BatchOptions(), all, threads, gen(), false,
                                shares);
    std::vector<NameSet> sets;
    sets.reserve(shares.shares.size());
    if (!shares.whole) return over_limit();
    for (internal::Share& share : shares.shares) sets.push_back(std::move(*share.set));
    return NameList(std::move(sets));
  }
  bool whole = true;
  NameSet set = DrawDistinct(*pattern, gen, count, all, &whole);
  if (!whole) return over_limit();
  return NameList(std::move(set));
}

}  // namespace skelwy::app
