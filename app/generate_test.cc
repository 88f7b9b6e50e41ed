#include "app/generate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/config.h"
#include "skelwy/pattern.h"
#include "skelwy/templates.h"
#include "testing/compiled.h"
#include "testing/fixtures.h"
#include "testing/run.h"

namespace skelwy::app {
namespace {

using skelwy::testing::InOrder;

// Compiled as the command line compiles: with the collapser.
Pattern Compiled(std::string_view text) {
  return skelwy::testing::Compiled(text, {.collapse = true});
}

TEST(GenerateTest, EarlyStopLeavesWhatPlainDrawingLeaves) {
  // The same seed, so the same draws: the early stop must end with the
  // plain run's set, names in the same order, having drawn less.
  const char* const patterns[] = {"(a|b)", "(a|A|aa)(h|hh)", "<v|(x)>!(b|c)", "~(ab|ba)(|||n)"};
  constexpr std::int64_t kCount = 5000;
  for (const char* pattern : patterns) {
    const Pattern p = Compiled(pattern);
    RandomSource plain(99), early(99);
    const std::size_t all = p.CountNamesFor(kCount);
    ASSERT_GT(all, 0u) << pattern;
    const NameSet full = DrawDistinct(p, plain, kCount);
    const NameSet stopped = DrawDistinct(p, early, kCount, all);
    EXPECT_EQ(full.size(), all) << pattern;
    EXPECT_EQ(InOrder(stopped), InOrder(full)) << pattern;
    // Having drawn less, the early generator is behind the plain one.
    RandomSource behind(99);
    const std::uint64_t next = plain();
    bool met = false;
    for (int i = 0; i < 100000 && !met; ++i) met = behind() == next;
    EXPECT_TRUE(met) << pattern;
    EXPECT_NE(early(), next) << pattern;
  }
}

TEST(GenerateTest, NamesAreCountedFirstOnlyWhenItCostsLittle) {
  // However long a pattern, its few names are counted: a walk of each way
  // costs what a draw does.
  const std::string deep = std::string(2000, '(') + "a|b" + std::string(2000, ')');
  // Too many ways to walk, few names: counted within the work of a
  // sixteenth of the draws, when there are enough draws to save.
  std::string runs;
  for (int i = 0; i < 23; ++i) runs += "(a|aa)";
  struct Case {
    std::string code;
    std::int64_t draws;
    std::uint64_t names;  // 0: not counted
  };
  const Case cases[] = {
      {"ssss", 1000, 0},                 // ways many next to the draws
      {"(a|b)", 10, 0},                  // too few draws to be worth it
      {"(a|b)", 32, 2},                  // one way per 16 draws
      {"(a|A|aa)(h|hh)", 5000, 2},       // six ways, collapsed to two names
      {deep, 32, 2},                     // a long walk for each way
      {runs, std::int64_t{1} << 20, 1},  // 2^23 ways, counted in the work
      {runs + "(b|c)", std::int64_t{1} << 20, 2},
      {runs, 1000, 0},         // under 16,384 draws
      {"ssss", INT64_MAX, 0},  // many names: gives up
  };
  for (const Case& c : cases) {
    const Pattern p = Compiled(c.code);
    EXPECT_EQ(p.CountNamesFor(c.draws), c.names) << c.code.substr(0, 40) << " " << c.draws;
  }
}

TEST(GenerateTest, NoEarlyStopDrawsEveryTime) {
  // With no early stop, a pattern that yields fewer names than the set
  // could hold draws every time.
  RandomSource gen(3);
  const NameSet set = DrawDistinct(Compiled("(a|b|c)"), gen, 777);
  EXPECT_EQ(set.size(), 3u);
}

TEST(GenerateTest, ALargestCountPrintsEveryPossibleName) {
  // The set fills, then nothing more can come: the run ends with every name
  // the pattern can yield, rather than drawing 2^63 - 1 times.
  // 2^23 ways that all collapse to "a" are too many to walk, but their
  // one name is counted first too.
  std::string one_name;
  for (int i = 0; i < 23; ++i) one_name += "(a|aa)";
  for (const std::string& code : {std::string("Pokemon"), std::string("(a|b)"), one_name}) {
    const Template* t = FindTemplate(code);
    const Pattern p = Compiled(t != nullptr ? t->pattern : std::string_view(code));
    std::set<std::string> all;
    const NameCount n = p.ForEachName(CountOptions{}, [&](std::string_view n) {
      all.emplace(n);
      return true;
    });
    ASSERT_EQ(n.bound, NameCount::Bound::kExact) << code;
    const testing::Outcome o = testing::RunSkelwy({"-c", "9223372036854775807", code});
    EXPECT_EQ(o.status, 0) << code;
    EXPECT_EQ(o.err, "") << code;
    EXPECT_EQ(testing::Names(o.out), all) << code;
  }
}

}  // namespace
}  // namespace skelwy::app
