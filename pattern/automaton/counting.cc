// The Pattern members that count a pattern's names and ways, walk them,
// and tell whether it can make a name.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "pattern/automaton/count.h"
#include "pattern/automaton/match.h"
#include "pattern/interpreter/ways.h"
#include "pattern/names/name_set.h"
#include "pattern/names/set_seed.h"
#include "pattern/pattern_impl.h"
#include "pattern/tree/tree.h"
#include "skelwy/pattern.h"

namespace skelwy {
namespace {

using internal::SetSeed;

// What `walk` offers (each name, or each way's text), up to the limits,
// passed to `visit`, and how far the count is from exact.
NameCount Offered(const internal::Program& program, const CountOptions& limits,
                  Visitor<bool>& visit,
                  internal::Walked (*walk)(const internal::Program&, std::uint64_t,
                                           const Interrupt&, const internal::Visit&)) {
  NameCount out;
  bool more = false, stopped = false;
  const internal::Walked walked =
      walk(program, limits.max_work, limits.interrupt, [&](std::string_view text) {
        if (out.count == limits.max_names) {
          more = true;
          return false;
        }
        ++out.count;
        stopped = !visit(text);
        return !stopped;
      });
  out.work = walked.work;
  out.interrupted = walked.interrupted;
  out.bound = more                          ? NameCount::Bound::kMoreThan
              : walked.complete && !stopped ? NameCount::Bound::kExact
                                            : NameCount::Bound::kAtLeast;
  return out;
}

}  // namespace

// Counting first costs about a draw per way, so it pays only when the ways
// are few next to the draws. With more ways, the names are counted within
// kWorkPerDraw units for each of those ways (at 2 to 4 ns a unit, under 1%
// of the draws' time), so that many ways with few names are counted and
// many names cost little; below kLeastDraws draws, setting out to count
// costs more than it could save.
constexpr std::int64_t kDrawsPerWay = 16;
constexpr std::uint64_t kMostWays = std::uint64_t{1} << 22;
constexpr std::uint64_t kWorkPerDraw = 2;
constexpr std::int64_t kLeastDraws = std::int64_t{1} << 14;

std::uint64_t Pattern::CountNamesFor(std::int64_t draws) const {
  if (draws <= 0) return 0;
  const std::uint64_t limit = std::min(static_cast<std::uint64_t>(draws / kDrawsPerWay), kMostWays);
  if (limit == 0) return 0;
  if (CountWays(limit) <= limit) {
    // Walking each way once costs a sixteenth of the draws at most, however
    // long each walk, and keeps no more than the names.
    // The set is made only here, where the ways are walked.
    internal::NameSet seen(SetSeed(&limit));
    std::uint64_t names = 0, ways = 0;
    const bool walked = ForEachWay(limit, [&](std::string_view text) {
      ++ways;
      names += seen.Insert(text);
    });
    // The walk leaves out a way past the draw work limit; a draw of it ends
    // the drawing, which stopping once every name is held must not hide.
    return walked && ways == CountWays(limit) ? names : 0;
  }
  if (draws < kLeastDraws) return 0;  // fewer draws cost less than counting
  CountOptions limits;
  limits.max_names = limit;
  limits.max_work = internal::SaturatingMul(limit, kWorkPerDraw);
  const NameCount n = CountNames(limits);
  return n.bound == NameCount::Bound::kExact ? n.count : 0;
}

std::uint64_t Pattern::CountWays(std::uint64_t cap) const {
  const std::uint64_t ways = impl_->program.ways;
  return ways > cap ? (cap == UINT64_MAX ? cap : cap + 1) : ways;
}

NameCount Pattern::CountNames(const CountOptions& limits) const {
  return internal::CountNames(impl_->program, limits);
}

NameCount Pattern::CountNames(std::uint64_t cap) const {
  CountOptions limits;
  limits.max_names = cap;
  return CountNames(limits);
}

NameCount Pattern::ForEachName(const CountOptions& limits, Visitor<bool> visit) const {
  return Offered(impl_->program, limits, visit, internal::ForEachDistinctName);
}

NameCount Pattern::ForEachWay(const CountOptions& limits, Visitor<bool> visit) const {
  return Offered(impl_->program, limits, visit, internal::ForEachWayWithin);
}

bool Pattern::ForEachName(std::uint64_t max_ways, Visitor<void> visit) const {
  // Every way is walked, and only the names are kept: the work is what
  // the caller allowed, and the memory no more than the names.
  if (impl_->program.ways > max_ways) return false;
  // Seeded from where an argument lies: the set's own address is not yet
  // one to read while it is being made, and g++ warns that it may not be.
  internal::NameSet seen(SetSeed(&visit));
  internal::ForEachWay<false>(impl_->program, nullptr, [&](std::string_view text, const auto&) {
    if (seen.Insert(text)) visit(text);
    return true;
  });
  return true;
}

bool Pattern::ForEachWay(std::uint64_t max_ways, Visitor<void> visit) const {
  if (impl_->program.ways > max_ways) return false;
  internal::ForEachWay<false>(impl_->program, nullptr, [&](std::string_view text, const auto&) {
    visit(text);
    return true;
  });
  return true;
}

MatchResult Pattern::CanMake(std::string_view name, const CountOptions& limits) const {
  return internal::CanMake(impl_->program, name, limits);
}

}  // namespace skelwy
