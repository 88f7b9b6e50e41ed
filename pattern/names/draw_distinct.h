// Drawing many names into the name set: the loop that both the command line
// and Pattern::DistinctNames run.
#ifndef SKELWY_PATTERN_NAMES_DRAW_DISTINCT_H_
#define SKELWY_PATTERN_NAMES_DRAW_DISTINCT_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "pattern/names/name_set.h"
#include "skelwy/pattern.h"

namespace skelwy::internal {

/// Draws are made in batches: each name's table slot is requested as soon
/// as it is drawn, and looked up a batch later, so that a large set's cache
/// misses overlap with the drawing.
inline constexpr std::int64_t kDistinctBatch = 32;
/// Long names are drawn fewer to a batch, so that each of the two batches
/// in flight holds about this much text: the set keeps every name once, and
/// two batches of 32 names of half a megabyte each would hold 32 MB more.
inline constexpr std::size_t kDistinctBatchBytes = std::size_t{1} << 20;

/// One batch of draws: the names, each followed by NameSet::kPadding
/// readable bytes, and their keys.
struct DrawnNames {
  Batch names{NameSet::kPadding};  // so that each name's key is found in place
  NameSet::Key keys[kDistinctBatch];
  std::size_t size = 0;
  bool whole = true;  // false once a draw went past the work limit

  std::string_view name(std::size_t k) const { return names[k]; }
  // The bytes the batch's names span, gaps between them included.
  std::size_t bytes() const {
    return size == 0 ? 0 : static_cast<std::size_t>(names[size - 1].end() - names[0].begin());
  }
  template <typename Drawer>
  void Draw(Drawer& draw, std::size_t n, const NameSet& set) {
    names.clear();
    whole = draw(n, names);
    size = names.size();
    for (std::size_t k = 0; k < size; ++k) keys[k] = set.KeyOfPadded(names[k]);
  }
  void Prefetch(const NameSet& set) const {
    for (std::size_t k = 0; k < size; ++k) set.Prefetch(keys[k]);
  }
};

/// Sizing the set once for a batch's names, where the pattern's names are
/// known to be `names` and are drawn about evenly: a batch of `draws` then
/// holds about names * (1 - (1 - 1 / names)^draws) distinct ones, and no
/// way of drawing the same names holds more on average. Whether they are
/// drawn evenly is seen in the first draws: a pattern that favours some
/// names draws them again more often than even draws would. Only the
/// table's size depends on it, never a name.
class Sizing {
 public:
  /// Draws below which a batch is not sized: growing costs little there.
  static constexpr std::int64_t kLeastDraws = std::int64_t{1} << 18;

  /// `names` is the pattern's number of names, 0 when it is not known.
  Sizing(std::uint64_t names, std::int64_t draws) : names_(static_cast<double>(names)) {
    if (names < 2 || draws < kLeastDraws) return;
    // Looked at once the draws an even pattern would repeat are enough to
    // tell from chance, and still few next to the batch.
    for (std::int64_t at = 1024; at <= draws / 4; at *= 2) {
      if (Repeats(at) >= kRepeats) {
        check_at_ = at;
        expected_ = Distinct(draws);
        break;
      }
    }
  }

  /// The draws after which SizeFor looks; 0 when it never does.
  std::int64_t check_at() const { return check_at_; }
  /// After `drawn` draws leave `held` names: the names to size the set for,
  /// once, where the draws look even; 0 otherwise.
  std::uint64_t SizeFor(std::int64_t drawn, std::size_t held) {
    if (check_at_ == 0 || drawn < check_at_) return 0;
    check_at_ = 0;
    const double even = Repeats(drawn);
    const double repeats = static_cast<double>(drawn) - static_cast<double>(held);
    // Chance alone sways the repeats of even draws by about their square
    // root; a pattern within a tenth of even, past three of those, is
    // taken as even.
    const double over = repeats - 1.1 * even;
    if (over > 0 && over * over > 9 * even) return 0;
    return static_cast<std::uint64_t>(expected_);
  }

 private:
  static constexpr double kRepeats = 1000;
  // Distinct names expected of `draws` even draws: names * (1 - q^draws)
  // for q = 1 - 1 / names, q^draws found by squaring, each power kept as
  // what it lacks of 1, which keeps its precision where q is near 1 (and
  // needs nothing of the maths library, which the program would load).
  double Distinct(std::int64_t draws) const {
    double lack = 0;
    for (double q_lack = 1 / names_; draws > 0; draws >>= 1) {
      if ((draws & 1) != 0) lack = lack + q_lack - lack * q_lack;
      q_lack = 2 * q_lack - q_lack * q_lack;
    }
    return names_ * lack;
  }
  // Draws of a name drawn before, expected of `draws` even draws.
  double Repeats(std::int64_t draws) const { return static_cast<double>(draws) - Distinct(draws); }

  double names_;
  std::int64_t check_at_ = 0;  // 0: no check to make
  double expected_ = 0;
};

/// The least work a batch's count of names may take: BVCs, for one, takes
/// 347,119 units, as much as 694,238 draws may spend.
inline constexpr std::uint64_t kSmallBatchWork = std::uint64_t{1} << 19;

/// The pattern's number of names, where counting them costs little next to
/// `draws` draws; 0 otherwise.
inline std::uint64_t NamesToSizeFor(const Pattern& pattern, std::int64_t draws) {
  if (draws < Sizing::kLeastDraws) return 0;
  CountOptions limits;
  // A unit costs a few nanoseconds, a draw tens: at most about a fiftieth of
  // the draws' time, but up to a twentieth of it for batches of under a
  // million draws, where a table sized at once saves more than a third of
  // the time.
  const auto d = static_cast<std::uint64_t>(draws);
  limits.max_work = std::max(d / 16, std::min(d / 2, kSmallBatchWork));
  const NameCount n = pattern.CountNames(limits);
  return n.bound == NameCount::Bound::kExact ? n.count : 0;
}

/// How many new names the draws still to come may bring: each draw is new
/// less often as the set fills, so at most about as often as the draws of
/// the last stretch were, with room for chance.
class NewNames {
 public:
  /// The stretch of draws the rate is taken over.
  static constexpr std::int64_t kStretch = std::int64_t{1} << 16;

  /// After `drawn` draws leave `held` names.
  void Saw(std::int64_t drawn, std::size_t held) {
    if (drawn - drawn_ < kStretch) return;
    rate_ = static_cast<double>(held - held_) / static_cast<double>(drawn - drawn_);
    drawn_ = drawn;
    held_ = held;
  }
  /// The most that `draws` more draws are taken to bring.
  std::uint64_t AtMost(std::uint64_t draws) const {
    const double mean = rate_ * static_cast<double>(draws);
    // Chance sways a count by about its square root: four of those over a
    // tenth more than the rate gives, and never more than the draws.
    const double most = 1.1 * mean + 4 * Root(mean) + 64;
    return most >= static_cast<double>(draws) ? draws : static_cast<std::uint64_t>(most);
  }

 private:
  // A square root within a part in a thousand, without the maths library.
  static double Root(double x) {
    double r = x > 1 ? x : 1;
    for (int i = 0; i < 64 && r * r > x * 1.001; ++i) r = (r + x / r) / 2;
    return r;
  }

  std::int64_t drawn_ = 0;
  std::size_t held_ = 0;
  double rate_ = 1;  // until a stretch is seen, every draw may be new
};

/// Draws `count` names with draw(n, batch), which appends n names to the
/// batch and returns false when a draw went past the work limit, into
/// `set`, calling added(name) for each name new to it, in the order drawn,
/// the name followed by NameSet::kPadding readable bytes.
/// Stops early once the set holds `all` names, for a caller that knows no
/// others can come (Pattern::CountNamesFor): the set is then what the
/// remaining draws would leave. Otherwise `names`, the pattern's number of
/// names when known (0 when not), may size the set (see Sizing). Returns
/// false when a draw went past the pattern's work limit, which ends the
/// drawing after the names before it.
template <typename Drawer, typename Added>
bool DrawDistinctWith(Drawer&& draw, std::int64_t count, std::size_t all, NameSet& set,
                      Added&& added, std::uint64_t names = 0) {
  if (count <= 0) return true;
  const auto insert = [&](const DrawnNames& d, std::size_t k) {
    if (set.Insert(d.name(k), d.keys[k])) added(d.name(k));
  };
  if (all != std::numeric_limits<std::size_t>::max()) {
    // Every name is known, and few: draw no more than could still be new
    // before looking them up, so that a pattern of one costly name is drawn
    // once.
    DrawnNames batch;
    for (std::int64_t left = count; left > 0 && set.size() < all;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(
          {left, kDistinctBatch, static_cast<std::int64_t>(all - set.size())}));
      left -= static_cast<std::int64_t>(n);
      batch.Draw(draw, n, set);
      batch.Prefetch(set);
      for (std::size_t k = 0; k < batch.size && set.size() < all; ++k) insert(batch, k);
      if (!batch.whole) return false;
    }
    return true;
  }
  // Each batch is looked up once the next one is drawn, so that its table
  // slots have long arrived. Each lookup asks for a slot of that next
  // batch: asked for all at once, they would wait on one another for the
  // few misses the processor keeps in flight.
  DrawnNames batches[2];
  Sizing sizing(names, count);
  std::int64_t looked_up = 0;
  NewNames new_names;
  std::int64_t left = count;
  std::int64_t per_batch = kDistinctBatch;
  const auto next = [&left, &per_batch] {
    const std::int64_t n = std::min(left, per_batch);
    left -= n;
    return static_cast<std::size_t>(n);
  };
  const auto fit = [&per_batch](const DrawnNames& d) {
    const std::size_t bytes = d.bytes();
    if (bytes > kDistinctBatchBytes) {
      per_batch =
          std::max<std::int64_t>(1, static_cast<std::int64_t>(static_cast<std::size_t>(per_batch) *
                                                              kDistinctBatchBytes / bytes));
    }
  };
  batches[0].Draw(draw, next(), set);
  batches[0].Prefetch(set);
  fit(batches[0]);
  if (!batches[0].whole) left = 0;
  for (int b = 0;; b ^= 1) {
    const DrawnNames& ready = batches[b];
    DrawnNames& coming = batches[b ^ 1];
    coming.size = 0;
    coming.whole = true;
    if (left > 0) {
      coming.Draw(draw, next(), set);
      fit(coming);
      if (!coming.whole) left = 0;
    }
    set.WillOfferAtMost(
        new_names.AtMost(static_cast<std::uint64_t>(left) + ready.size + coming.size));
    for (std::size_t k = 0; k < ready.size; ++k) {
      if (k < coming.size) set.Prefetch(coming.keys[k]);
      insert(ready, k);
    }
    looked_up += static_cast<std::int64_t>(ready.size);
    new_names.Saw(looked_up, set.size());
    if (const std::uint64_t expected = sizing.SizeFor(looked_up, set.size())) [[unlikely]] {
      set.GrowFor(static_cast<std::size_t>(std::min<std::uint64_t>(expected, SIZE_MAX / 4)));
      // The coming batch's slots were asked for in the table before.
      coming.Prefetch(set);
    }
    if (!ready.whole) return false;
    if (coming.size == 0 && coming.whole) return true;
  }
}

/// The same, drawing from `pattern` with `gen`, the set sized from the
/// pattern's names where they are counted at little cost.
template <typename Gen, typename Added>
bool DrawDistinct(const Pattern& pattern, Gen& gen, std::int64_t count, std::size_t all,
                  NameSet& set, Added&& added) {
  const std::uint64_t names =
      all == std::numeric_limits<std::size_t>::max() ? NamesToSizeFor(pattern, count) : 0;
  return DrawDistinctWith(
      [&](std::size_t n, Batch& batch) { return pattern.TryDrawBatch(n, gen, batch).ok(); }, count,
      all, set, added, names);
}

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_NAMES_DRAW_DISTINCT_H_
