#include "pattern/names/draw_distinct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "skelwy/random.h"
#include "testing/compiled.h"
#include "testing/fixtures.h"

namespace skelwy::internal {
namespace {

using skelwy::testing::InOrder;

// What even draws leave: names * (1 - (1 - 1 / names)^draws), worked out
// apart from the engine's own formula.
double EvenDistinct(double names, double draws) {
  return names * (1 - std::pow(1 - 1 / names, draws));
}

TEST(SizingTest, SizesOnceAndOnlyForEvenDraws) {
  struct Case {
    std::uint64_t names;
    std::int64_t draws;
    bool checks;  // whether it looks at all
  };
  for (const Case& c :
       {Case{3813075, 10000000, true}, Case{31507200, 10000000, true}, Case{20000, 1 << 18, true},
        Case{3813075, (1 << 18) - 1, false}, Case{0, 10000000, false}, Case{1, 10000000, false},
        // So many names that even draws repeat too few to tell.
        Case{std::uint64_t{1} << 50, 10000000, false}}) {
    const Sizing probe(c.names, c.draws);
    ASSERT_EQ(probe.check_at() != 0, c.checks) << c.names << " " << c.draws;
    if (!c.checks) {
      Sizing sizing(c.names, c.draws);
      EXPECT_EQ(sizing.SizeFor(c.draws, 0), 0u);
      continue;
    }
    const std::int64_t at = probe.check_at();
    EXPECT_LE(at, c.draws / 4);
    const double n = static_cast<double>(c.names);
    const double even_repeats = static_cast<double>(at) - EvenDistinct(n, static_cast<double>(at));
    EXPECT_GE(even_repeats, 1000);
    const auto held = [&](double repeats) {
      return static_cast<std::size_t>(static_cast<double>(at) - repeats);
    };
    // Even draws, a little luckier or unluckier than average: sized for
    // what the whole batch would hold, and only once.
    for (const double repeats : {0.9 * even_repeats, even_repeats, 1.08 * even_repeats}) {
      Sizing sizing(c.names, c.draws);
      EXPECT_EQ(sizing.SizeFor(at - 1, held(repeats)), 0u);
      const double expected = EvenDistinct(n, static_cast<double>(c.draws));
      EXPECT_NEAR(static_cast<double>(sizing.SizeFor(at, held(repeats))), expected,
                  expected * 1e-6 + 1);
      EXPECT_EQ(sizing.SizeFor(at + 1000, held(repeats)), 0u);
    }
    // Draws that favour some names: not sized, then or later.
    Sizing skewed(c.names, c.draws);
    EXPECT_EQ(skewed.SizeFor(at, held(1.3 * even_repeats)), 0u);
    EXPECT_EQ(skewed.SizeFor(c.draws, held(even_repeats)), 0u);
  }
}

TEST(SizingTest, NamesAreCountedWithinAFractionOfTheDraws) {
  // Four groups of 26 letters take about 240,000 units to count: more than
  // 2^18 draws allow, within what 2^20 do. Fewer than kLeastDraws draws
  // count nothing, however cheap.
  const std::string letters = "(a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p|q|r|s|t|u|v|w|x|y|z)";
  const Pattern p =
      skelwy::testing::Compiled(letters + letters + letters + letters, {.collapse = true});
  const NameCount all = p.CountNames(CountOptions{});
  ASSERT_EQ(all.bound, NameCount::Bound::kExact);
  ASSERT_GT(all.work, (std::uint64_t{1} << 18) / 2);
  ASSERT_LT(all.work, kSmallBatchWork);
  EXPECT_EQ(NamesToSizeFor(p, std::int64_t{1} << 18), 0u);
  EXPECT_EQ(NamesToSizeFor(p, std::int64_t{1} << 20), all.count);
  EXPECT_EQ(NamesToSizeFor(p, std::int64_t{1} << 24), all.count);
  const Pattern cheap = skelwy::testing::Compiled("(a|b)(c|d)", {.collapse = true});
  EXPECT_EQ(NamesToSizeFor(cheap, Sizing::kLeastDraws), 4u);
  EXPECT_EQ(NamesToSizeFor(cheap, Sizing::kLeastDraws - 1), 0u);
}

TEST(SizingTest, SizingTheSetChangesNoName) {
  // Names drawn evenly, and names one of which is drawn 15 times in 16:
  // the even pattern's set is sized at once for all its names, the skewed
  // one's grows as its names come, as an unsized set does, and either
  // holds exactly the names an unsized set holds.
  const std::string letters = "(a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p|q|r|s|t|u|v|w|x|y|z)";
  const std::string even = letters + letters + letters;
  const std::string skewed = "(q|q|q|q|q|q|q|q|q|q|q|q|q|q|q|" + even + letters + ")";
  constexpr std::int64_t kDraws = 1 << 19;
  for (const std::string& text : {even, skewed}) {
    const Pattern p = skelwy::testing::Compiled(text, {.collapse = true});
    const NameCount names = p.CountNames(CountOptions{});
    ASSERT_EQ(names.bound, NameCount::Bound::kExact) << text;
    const auto run = [&](std::uint64_t sized_for) {
      RandomSource gen(5);
      NameSet set(9);
      EXPECT_TRUE(DrawDistinctWith(
          [&](std::size_t n, Batch& batch) { return p.TryDrawBatch(n, gen, batch).ok(); }, kDraws,
          SIZE_MAX, set, [](std::string_view) {}, sized_for));
      return set;
    };
    const NameSet sized = run(names.count), plain = run(0);
    std::vector<std::string> a = InOrder(sized), b = InOrder(plain);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << text;
    if (text == even) {
      EXPECT_EQ(sized.size(), names.count);
      EXPECT_EQ(sized.slots(), std::bit_ceil(2 * names.count));
    } else {
      // Sized as if even, it would take a table of a million slots.
      EXPECT_LT(sized.size(), names.count / 8);
      EXPECT_EQ(sized.slots(), plain.slots());
      EXPECT_LE(sized.slots(), 65536u);
    }
  }
}

TEST(NewNamesTest, BoundsTheNewNamesByTheLastStretchsRate) {
  NewNames fresh;
  // Until a whole stretch is seen, any draw may bring a new name.
  EXPECT_EQ(fresh.AtMost(1000000), 1000000u);
  fresh.Saw(NewNames::kStretch - 1, 10);
  EXPECT_EQ(fresh.AtMost(1000000), 1000000u);
  struct Case {
    std::size_t new_in_stretch;
    std::uint64_t draws;
    std::uint64_t least, most;  // what AtMost(draws) must lie within
  };
  constexpr auto kStretch = static_cast<std::size_t>(NewNames::kStretch);
  for (const Case& c : {
           // A tenth of the draws new: 100,000 at that rate, 110,000 with
           // the tenth's room, and chance's.
           Case{kStretch / 10, 1000000, 110000, 112000},
           Case{0, 1000000, 64, 64},                   // none new: a little room
           Case{kStretch, 1000000, 1000000, 1000000},  // all new: all the draws
           Case{kStretch / 2, 100, 100, 100},          // never more than the draws
       }) {
    NewNames seen;
    seen.Saw(NewNames::kStretch, 5000);
    // The rate is that of the last stretch, not of every draw so far.
    seen.Saw(2 * NewNames::kStretch, 5000 + c.new_in_stretch);
    const std::uint64_t most = seen.AtMost(c.draws);
    EXPECT_GE(most, c.least) << c.new_in_stretch << " " << c.draws;
    EXPECT_LE(most, c.most) << c.new_in_stretch << " " << c.draws;
  }
}

}  // namespace
}  // namespace skelwy::internal
