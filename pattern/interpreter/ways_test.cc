#include "pattern/interpreter/ways.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pattern/pattern_impl.h"
#include "skelwy/pattern.h"
#include "testing/compiled.h"

namespace skelwy::internal {
namespace {

using testing::Compiled;

const Options kCollapsed{.collapse = true, .table_budget = 1 << 16};
const Options kPlain{.table_budget = 1 << 16};

std::set<std::string> Enumerated(const Pattern& p) {
  std::set<std::string> texts;
  EXPECT_TRUE(
      p.ForEachName(1 << 20, [&](std::string_view t) { EXPECT_TRUE(texts.emplace(t).second); }));
  return texts;
}

TEST(WaysTest, YieldsExactlyWhatDrawsYield) {
  // Drawn often enough that every way comes up; the texts drawn and the
  // texts enumerated must be the same set, wrappers and collapsing applied.
  const char* const patterns[] = {
      "(a|b)",
      "(aa|a|b)",
      "<v|(x)>(n|)",
      "(Aaron|aaron|haawaii)",  // collapse keeps "Aaron", shortens the others
      "!(aaron|bob)",           // capitalised before collapsing
      "~(ab|cdd|eee)",
      "!~(ab|ba)(c|)",
      "(a|(b|(c|(d|e))))",
      "(|||n)(a|)(a|)",  // empty alternatives; runs across groups
      "<v|V>",           // symbols
      "(x)!<v|(y)>~(z|zz)",
      "<c>!<(q)|v>",
      "(\xC3\xA9|\xC3\xA9\xC3\xA9\xC3\xA9)(a|)",  // runs of a two-byte letter
  };
  for (const char* pattern : patterns) {
    const Pattern p = Compiled(pattern, kCollapsed);
    const std::set<std::string> enumerated = Enumerated(p);
    RandomSource gen(7);
    std::set<std::string> drawn;
    for (int i = 0; i < 20000; ++i) drawn.insert(p.Draw(gen));
    EXPECT_EQ(drawn, enumerated) << pattern;
    const NameCount n = p.CountNames(1000);
    EXPECT_EQ(n.bound, NameCount::Bound::kExact) << pattern;
    EXPECT_EQ(n.count, enumerated.size()) << pattern;
  }
}

TEST(WaysTest, CountsWaysAndNamesUpToTheCap) {
  struct Case {
    const char* pattern;
    std::uint64_t ways;
    std::uint64_t names;
  };
  const Case cases[] = {
      {"(abc)", 1, 1},
      {"(a|b)", 2, 2},
      {"(a|b)(c|d|e)", 6, 6},
      {"(a|(b|c))", 3, 3},
      {"(|a)", 2, 2},
      {"!~(a|b)", 2, 2},
      {"v", 6, 6},
      {"vV", 6 * 22, 123},  // collapsed: "a" then "ae" is "ae" again, and so
                            // on
      {"<v|V>", 28, 22},
      {"(a|a|a)", 3, 1},
      {"(a|aa)(a|)", 4, 1},  // collapsed: all "a"
  };
  for (const Case& c : cases) {
    const Pattern p = Compiled(c.pattern, kCollapsed);
    EXPECT_EQ(p.CountWays(1000), c.ways) << c.pattern;
    EXPECT_EQ(p.CountWays(c.ways), c.ways) << c.pattern;
    EXPECT_EQ(p.CountWays(c.ways - 1), c.ways) << c.pattern;  // cap + 1: more than the cap
    const NameCount exact = p.CountNames(c.names);
    EXPECT_EQ(exact.count, c.names) << c.pattern;
    EXPECT_EQ(exact.bound, NameCount::Bound::kExact) << c.pattern;
    if (c.names > 1) {
      const NameCount capped = p.CountNames(c.names - 1);
      EXPECT_EQ(capped.count, c.names - 1) << c.pattern;
      EXPECT_EQ(capped.bound, NameCount::Bound::kMoreThan) << c.pattern;
    }
  }
  // Far more ways than fit in 64 bits: no overflow, just "too many".
  const Pattern huge = Compiled(std::string(200, 's'), kCollapsed);
  EXPECT_EQ(huge.CountWays(UINT64_MAX - 1), UINT64_MAX);
  EXPECT_FALSE(huge.ForEachName(1 << 20, [](std::string_view) { ADD_FAILURE(); }));
  EXPECT_EQ(huge.CountNames(10).bound, NameCount::Bound::kMoreThan);
  // Every way, repeats included, and every name once.
  const Pattern twice = Compiled("(a|a|b)", kCollapsed);
  std::vector<std::string> ways, names;
  EXPECT_TRUE(twice.ForEachWay(3, [&](std::string_view t) { ways.emplace_back(t); }));
  EXPECT_TRUE(twice.ForEachName(3, [&](std::string_view t) { names.emplace_back(t); }));
  EXPECT_EQ(ways, (std::vector<std::string>{"a", "a", "b"}));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(twice.ForEachWay(2, [](std::string_view) { ADD_FAILURE(); }));
  // Fewer ways than the cap are counted whole, however long each walk.
  const Pattern few = Compiled("(a|b)" + std::string(100000, 'x'), kCollapsed);
  EXPECT_EQ(few.CountNames(10).bound, NameCount::Bound::kExact);
  EXPECT_EQ(few.CountNames(10).count, 2u);
}

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Every distinct name, from a walk of every way.
std::vector<std::string> EveryWaysNames(const Pattern& p) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  EXPECT_TRUE(p.ForEachWay(1 << 22, [&](std::string_view t) {
    if (seen.emplace(t).second) names.emplace_back(t);
  }));
  return names;
}

TEST(WaysTest, DistinctNamesAreThoseOfEveryWayInTheSameOrder) {
  // Walks that meet where an earlier one stood go no further; what they
  // skip must be no name the others miss, wherever the walks meet: inside
  // and around wrappers, in runs and tables, across the collapser's runs,
  // in text that is not ASCII or not UTF-8.
  const char* const patterns[] = {
      "(a|aa)(a|aa)(a|aa)(b|bb|bbb)(b|)",
      "(a|aa)!(a|aa)(a|A)",   // a capitalizer between runs
      "~(a|aa)(a|ab)(b|ba)",  // reversed at the end
      "(a|ab)~((b|ba)(a|ab))(a|)",
      "(ab|a)(b|bc)(c|)",         // different texts, the same text after the next
      "(h|hh|hhh)<v|(h)>(h|hh)",  // symbols, a group of groups
      "(a|b)(a|(b|a))(a|(a|b))",
      "(\xC3|\xC3\xA9)(\xA9|)(a|aa)",                // bytes that are halves of a code point
      "(\xC3\xA9|\xC3\xA9\xC3\xA9)(\xC3\xA9|)(a|)",  // runs of a two-byte letter
      "!((a|aa)(a|aa))(a|aa)",
      "(ss|s)(s|)",
      "(a|aa)(b|ab)~",  // wrappers left at the end take the whole name
      "(a|aa)(h|hh)(a|)!",
  };
  for (const bool collapse : {true, false}) {
    for (const char* text : patterns) {
      const Pattern p = Compiled(text, collapse ? kCollapsed : kPlain);
      const std::vector<std::string> want = EveryWaysNames(p);
      std::vector<std::string> got;
      const NameCount visited = p.ForEachName(CountOptions{}, [&](std::string_view t) {
        got.emplace_back(t);
        return true;
      });
      EXPECT_EQ(got, want) << text << (collapse ? " collapsed" : "");
      EXPECT_EQ(visited.bound, NameCount::Bound::kExact) << text;
      const NameCount counted = p.CountNames(UINT64_MAX);
      EXPECT_EQ(counted.count, want.size()) << text;
      EXPECT_EQ(counted.bound, NameCount::Bound::kExact) << text;
    }
  }
}

TEST(WaysTest, ManyWaysWithFewNamesAreCountedWithinTheWork) {
  // Each holds more ways than a walk of every way could go through, and
  // few names: 2^61 ways of "a"; 2^23 that the collapser makes "a"; 4^30
  // that it makes "ah" repeated; 2^40 with ten names.
  struct Case {
    std::string pattern;
    std::uint64_t names;
  };
  const Case cases[] = {
      {Repeat("(a|a)", 61), 1},
      {Repeat("(a|aa)", 23), 1},
      {Repeat("((a|aa)(h|hh))", 30), 1},
      {Repeat("(a|aa)", 40) + "(b|c|d|e|f|g|k|l|m|n)", 10},
  };
  for (const Case& c : cases) {
    const Pattern p = Compiled(c.pattern, kCollapsed);
    ASSERT_GT(p.CountWays(1 << 22), std::uint64_t{1} << 22) << c.pattern;
    const NameCount n = p.CountNames(UINT64_MAX);
    EXPECT_EQ(n.bound, NameCount::Bound::kExact) << c.pattern;
    EXPECT_EQ(n.count, c.names) << c.pattern;
    EXPECT_LE(n.work, CountOptions::kDefaultWork) << c.pattern;
    EXPECT_GT(n.work, 0u) << c.pattern;
  }
}

TEST(WaysTest, CountingStopsAtTheWorkAndSaysSoHonestly) {
  // Patterns with millions of names: any cap, and every budget, ends
  // within its work, with a count that is what its bound says: the one
  // exact count, more than the cap, or at most that many. Visiting, which
  // walks the names, stops within the work too, with the count of the
  // names it visited. The last two have long names, whose keys could take
  // all the work from the walk's name.
  const std::string patterns[] = {"ssss", std::string(20, 's'),
                                  Repeat("((a|b)", 2000) + Repeat(")", 2000),
                                  std::string(2000, 'i') + std::string(2000, '!')};
  for (const std::string& text : patterns) {
    const Pattern p = Compiled(text, kCollapsed);
    CountOptions more;
    more.max_work = std::uint64_t{1} << 24;
    const NameCount all = p.CountNames(more);
    const bool exact = all.bound == NameCount::Bound::kExact;
    for (const std::uint64_t work :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{5000}, CountOptions::kDefaultWork}) {
      for (const std::uint64_t cap : {std::uint64_t{10}, std::uint64_t{10'000'000}, UINT64_MAX}) {
        CountOptions limits;
        limits.max_names = cap;
        limits.max_work = work;
        const NameCount n = p.CountNames(limits);
        EXPECT_LE(n.work, work) << text << " " << work << " " << cap;
        EXPECT_LE(n.count, cap);
        if (n.bound == NameCount::Bound::kMoreThan) {
          EXPECT_EQ(n.count, cap);
          if (exact) {
            EXPECT_GT(all.count, cap) << text;
          }
        } else if (n.bound == NameCount::Bound::kExact) {
          EXPECT_TRUE(exact) << text;
          EXPECT_EQ(n.count, all.count) << text << " " << work << " " << cap;
        } else if (exact) {
          EXPECT_LE(n.count, all.count) << text << " " << work << " " << cap;
        }
        // The names visited are counted, in the work allowed.
        std::uint64_t visited = 0;
        const NameCount v =
            p.ForEachName(limits, [&](std::string_view) { return ++visited, true; });
        EXPECT_EQ(v.count, visited);
        EXPECT_LE(v.work, work);
        EXPECT_LE(v.count, cap);
        EXPECT_NE(v.bound, NameCount::Bound::kExact) << text;
        if (v.bound == NameCount::Bound::kMoreThan) {
          EXPECT_EQ(v.count, cap);
        }
        if (exact) {
          EXPECT_LE(v.count, all.count);
        }
      }
    }
    // Some names fit in the default work, and the cap of 10 is reached.
    EXPECT_GT(p.CountNames(UINT64_MAX).count, 0u) << text;
    EXPECT_EQ(p.CountNames(10).bound, NameCount::Bound::kMoreThan) << text;
  }
  // Names longer than their walks were counted (the capitalizer makes
  // each two-byte "\u0390" six): still within the work, at every limit.
  const Pattern longer = Compiled("(a|b)!(" + Repeat("\xCE\x90 ", 200) + ")", kPlain);
  const std::size_t every = EveryWaysNames(longer).size();
  for (std::uint64_t work = 0; work < 10000; work += 7) {
    CountOptions limits;
    limits.max_work = work;
    const NameCount n = longer.CountNames(limits);
    EXPECT_LE(n.work, work);
    if (n.bound == NameCount::Bound::kExact) {
      EXPECT_EQ(n.count, every);
    }
  }
}

TEST(WaysTest, AVisitorStopsTheWalk) {
  const Pattern p = Compiled("(a|b|c|d)(x|y)", kCollapsed);
  std::vector<std::string> names;
  const auto upto = [&names](std::size_t n) {
    return [&names, n](std::string_view t) {
      names.emplace_back(t);
      return names.size() < n;
    };
  };
  NameCount n = p.ForEachName(CountOptions{}, upto(3));
  EXPECT_EQ(names, (std::vector<std::string>{"ax", "ay", "bx"}));
  EXPECT_EQ(n.count, 3u);
  EXPECT_EQ(n.bound, NameCount::Bound::kAtLeast);
  names.clear();
  n = p.ForEachWay(CountOptions{}, upto(2));
  EXPECT_EQ(names, (std::vector<std::string>{"ax", "ay"}));
  EXPECT_EQ(n.bound, NameCount::Bound::kAtLeast);
  // The cap stops it too, and says there are more; without either, every
  // name, exactly.
  names.clear();
  CountOptions five;
  five.max_names = 5;
  n = p.ForEachName(five, upto(100));
  EXPECT_EQ(names.size(), 5u);
  EXPECT_EQ(n.count, 5u);
  EXPECT_EQ(n.bound, NameCount::Bound::kMoreThan);
  names.clear();
  n = p.ForEachWay(CountOptions{}, upto(100));
  EXPECT_EQ(names.size(), 8u);
  EXPECT_EQ(n.count, 8u);
  EXPECT_EQ(n.bound, NameCount::Bound::kExact);
  // Every way within the work, and no walk past it.
  CountOptions tight;
  tight.max_work = 3 * WalkCost(PatternAccess::ProgramOf(p));
  names.clear();
  n = p.ForEachWay(tight, upto(100));
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(n.bound, NameCount::Bound::kAtLeast);
  EXPECT_LE(n.work, tight.max_work);
  // Work for every walk, and none for one more: still every way, exactly.
  tight.max_work = 8 * WalkCost(PatternAccess::ProgramOf(p));
  names.clear();
  n = p.ForEachWay(tight, upto(100));
  EXPECT_EQ(names.size(), 8u);
  EXPECT_EQ(n.bound, NameCount::Bound::kExact);
  EXPECT_EQ(n.work, tight.max_work);
}

TEST(WaysTest, WaysCarryTheirChoices) {
  // (a|(b|c)): a once in two draws, b and c once in four.
  const Pattern p = Compiled("(a|(b|c))", kPlain);
  std::vector<std::pair<std::string, std::uint64_t>> ways;
  EXPECT_TRUE(ForEachWay<false>(PatternAccess::ProgramOf(p), nullptr,
                                [&](std::string_view t, const auto& choices) {
                                  std::uint64_t odds = 1;
                                  for (const auto& c : choices) odds *= c.n;
                                  ways.emplace_back(t, odds);
                                  return true;
                                }));
  const std::vector<std::pair<std::string, std::uint64_t>> want = {{"a", 2}, {"b", 4}, {"c", 4}};
  EXPECT_EQ(ways, want);
}

TEST(WaysTest, SmallGroupsOfGroupsBecomeTablesOfEqualOdds) {
  // With tables, (a|(b|c)) is one pick among "a", "a", "b", "c" when drawn
  // at random; without, still the two picks an index function sees.
  const Pattern p = Compiled("x(a|(b|c))", kPlain);
  const Program& program = PatternAccess::ProgramOf(p);
  std::vector<std::string> with_tables;
  ForEachWay<true>(program, nullptr, [&](std::string_view t, const auto& choices) {
    EXPECT_EQ(choices.size(), 1u);
    with_tables.emplace_back(t);
    return true;
  });
  EXPECT_EQ(with_tables, (std::vector<std::string>{"xa", "xa", "xb", "xc"}));
  std::vector<std::string> without;
  ForEachWay<false>(program, nullptr, [&](std::string_view t, const auto&) {
    without.emplace_back(t);
    return true;
  });
  EXPECT_EQ(without, (std::vector<std::string>{"xa", "xb", "xc"}));
}

}  // namespace
}  // namespace skelwy::internal
