#include "app/generate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/config.h"
#include "pattern/enumerate.h"
#include "skelwy/compile.h"
#include "testing/fixtures.h"
#include "testing/run.h"

namespace skelwy::app {
namespace {

using skelwy::testing::InOrder;

// A tree whose index function draws from a seeded source of its own and
// counts its calls.
struct Scripted {
  Scripted(std::string_view pattern, std::uint64_t seed) {
    auto rng = std::make_shared<RandomSource>(seed);
    Result<StringerPtr> g =
        Compile(pattern, {Collapse(true), RandIntN([rng, calls = calls](std::int64_t n) {
                            ++*calls;
                            return rng->IntN(n);
                          })});
    EXPECT_TRUE(g.ok()) << pattern;
    tree = g.value;
  }
  StringerPtr tree;
  std::shared_ptr<std::int64_t> calls = std::make_shared<std::int64_t>(0);
};

TEST(GenerateTest, EarlyStopLeavesWhatPlainDrawingLeaves) {
  // The same seed, so the same draws: the early stop must end with the
  // plain run's set, names in the same order, having drawn less.
  const char* const patterns[] = {"(a|b)", "(a|A|aa)(h|hh)", "<v|(x)>!(b|c)", "~(ab|ba)(|||n)"};
  constexpr std::int64_t kCount = 5000;
  for (const char* pattern : patterns) {
    Scripted plain(pattern, 99), early(pattern, 99);
    const std::size_t all = CountDistinct(*early.tree, kCount);
    ASSERT_GT(all, 0u) << pattern;
    const NameSet full = DrawDistinct(*plain.tree, kCount);
    const NameSet stopped = DrawDistinct(*early.tree, kCount, all);
    EXPECT_EQ(full.size(), all) << pattern;
    EXPECT_EQ(InOrder(stopped), InOrder(full)) << pattern;
    EXPECT_LT(*early.calls, *plain.calls) << pattern;
  }
}

TEST(GenerateTest, NoEarlyStopWhenTheNamesAreManyOrUnknown) {
  // Ways many next to the draws: not worth finding, drawing goes on.
  Scripted many("ssss", 1);
  EXPECT_EQ(CountDistinct(*many.tree, 1000), 0u);
  // Few draws: not worth it either.
  Scripted few("(a|b)", 1);
  EXPECT_EQ(CountDistinct(*few.tree, 10), 0u);
  EXPECT_EQ(CountDistinct(*few.tree, 32), 2u);
  // With no early stop, a pattern that yields fewer names than the set
  // could hold draws every time.
  Scripted plain("(a|b|c)", 3);
  const NameSet set = DrawDistinct(*plain.tree, 777);
  EXPECT_EQ(set.size(), 3u);
  EXPECT_EQ(*plain.calls, 777);
}

TEST(GenerateTest, ALargestCountPrintsEveryPossibleName) {
  // The set fills, then nothing more can come: the run ends with every name
  // the pattern can yield, rather than drawing 2^63 - 1 times.
  for (const std::string code : {"Pokemon", "(a|b)"}) {
    std::string pattern = code;
    if (const auto p = TemplatePattern(code)) pattern = *p;
    Result<StringerPtr> tree = Compile(pattern, {Collapse(true)});
    ASSERT_TRUE(tree.ok());
    std::set<std::string> all;
    ASSERT_TRUE(internal::EnumerateTexts(*tree.value, 1 << 20,
                                         [&](std::string_view t) { all.emplace(t); }));
    const testing::Outcome o = testing::RunSkelwy({"-c", "9223372036854775807", code});
    EXPECT_EQ(o.status, 0) << code;
    EXPECT_EQ(o.err, "") << code;
    EXPECT_EQ(testing::Names(o.out), all) << code;
  }
}

}  // namespace
}  // namespace skelwy::app
