#include "pattern/interpreter/ways.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "pattern/pattern_impl.h"
#include "skelwy/pattern.h"

namespace skelwy::internal {
namespace {

Pattern Compiled(std::string_view pattern, bool collapse = true) {
  Options o;
  o.collapse = collapse;
  o.table_budget = 1 << 16;
  Result<Pattern> p = Pattern::Compile(pattern, o);
  if (!p.ok()) ADD_FAILURE() << pattern << ": " << p.error().Text();
  return *p;
}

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
    const Pattern p = Compiled(pattern);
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
      {"(abc)", 1, 1},     {"(a|b)", 2, 2},     {"(a|b)(c|d|e)", 6, 6},
      {"(a|(b|c))", 3, 3}, {"(|a)", 2, 2},      {"!~(a|b)", 2, 2},
      {"v", 6, 6},         {"vV", 6 * 22, 123},  // collapsed: "a" then "ae" is "ae" again, and so
                                                 // on
      {"<v|V>", 28, 22},   {"(a|a|a)", 3, 1},   {"(a|aa)(a|)", 4, 1},  // collapsed: all "a"
  };
  for (const Case& c : cases) {
    const Pattern p = Compiled(c.pattern);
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
  const Pattern huge = Compiled(std::string(200, 's'));
  EXPECT_EQ(huge.CountWays(UINT64_MAX - 1), UINT64_MAX);
  EXPECT_FALSE(huge.ForEachName(1 << 20, [](std::string_view) { ADD_FAILURE(); }));
  EXPECT_EQ(huge.CountNames(10).bound, NameCount::Bound::kMoreThan);
  // Every way, repeats included, and every name once.
  const Pattern twice = Compiled("(a|a|b)");
  std::vector<std::string> ways, names;
  EXPECT_TRUE(twice.ForEachWay(3, [&](std::string_view t) { ways.emplace_back(t); }));
  EXPECT_TRUE(twice.ForEachName(3, [&](std::string_view t) { names.emplace_back(t); }));
  EXPECT_EQ(ways, (std::vector<std::string>{"a", "a", "b"}));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(twice.ForEachWay(2, [](std::string_view) { ADD_FAILURE(); }));
  // Many ways, one name: counting gives up and says how far it got.
  std::string doubled;
  for (int i = 0; i < 61; ++i) doubled += "(a|a)";  // 2^61 ways, all "a"
  const Pattern same = Compiled(doubled);
  const NameCount some = same.CountNames(10);
  EXPECT_EQ(some.bound, NameCount::Bound::kAtLeast);
  EXPECT_EQ(some.count, 1u);
  // Fewer ways than the cap are counted whole, however long each walk.
  const Pattern few = Compiled("(a|b)" + std::string(100000, 'x'));
  EXPECT_EQ(few.CountNames(10).bound, NameCount::Bound::kExact);
  EXPECT_EQ(few.CountNames(10).count, 2u);
}

TEST(WaysTest, WaysCarryTheirChoices) {
  // (a|(b|c)): a once in two draws, b and c once in four.
  const Pattern p = Compiled("(a|(b|c))", false);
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
  const Pattern p = Compiled("x(a|(b|c))", false);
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
