#include "pattern/enumerate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "skelwy/compile.h"
#include "skelwy/random.h"

namespace skelwy::internal {
namespace {

// A tree whose index function is a seeded source of its own.
StringerPtr Seeded(std::string_view pattern, std::uint64_t seed, bool collapse = true) {
  auto rng = std::make_shared<RandomSource>(seed);
  Result<StringerPtr> g = Compile(
      pattern, {Collapse(collapse), RandIntN([rng](std::int64_t n) { return rng->IntN(n); })});
  EXPECT_TRUE(g.ok()) << pattern;
  return g.value;
}

std::set<std::string> Enumerated(const Stringer& tree, std::uint64_t* calls = nullptr) {
  std::set<std::string> texts;
  std::uint64_t n = 0;
  EXPECT_TRUE(EnumerateTexts(tree, 1 << 20, [&](std::string_view t) {
    texts.emplace(t);
    ++n;
  }));
  if (calls != nullptr) *calls = n;
  return texts;
}

TEST(EnumerateTest, YieldsExactlyWhatDrawsYield) {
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
    const StringerPtr tree = Seeded(pattern, 7);
    std::uint64_t ways = 0;
    const std::set<std::string> enumerated = Enumerated(*tree, &ways);
    EXPECT_EQ(ways, CountPaths(*tree, 1 << 20)) << pattern;
    std::set<std::string> drawn;
    for (int i = 0; i < 20000; ++i) drawn.insert(tree->String());
    EXPECT_EQ(drawn, enumerated) << pattern;
  }
}

TEST(EnumerateTest, CountsWaysAndGivesUpPastTheLimit) {
  struct Case {
    const char* pattern;
    std::uint64_t ways;
  };
  const Case cases[] = {
      {"(abc)", 1},   {"(a|b)", 2}, {"(a|b)(c|d|e)", 6}, {"(a|(b|c))", 3},  {"(|a)", 2},
      {"!~(a|b)", 2}, {"v", 6},     {"vV", 6 * 22},      {"<v|V>", 6 + 22}, {"(a|a|a)", 3},
  };
  for (const Case& c : cases) {
    const StringerPtr tree = Seeded(c.pattern, 1);
    EXPECT_EQ(CountPaths(*tree, 1000), c.ways) << c.pattern;
    EXPECT_EQ(CountPaths(*tree, c.ways), c.ways) << c.pattern;
    EXPECT_EQ(CountPaths(*tree, c.ways - 1), 0u) << c.pattern;
  }
  // Far more ways than fit in 64 bits: no overflow, just "too many".
  const StringerPtr huge = Seeded(std::string(200, 's'), 1);
  EXPECT_EQ(CountPaths(*huge, UINT64_MAX), 0u);
  std::uint64_t calls = 0;
  EXPECT_FALSE(EnumerateTexts(*huge, 1 << 20, [&](std::string_view) { ++calls; }));
  EXPECT_EQ(calls, 0u);
}

// A generator defined outside the engine: its texts cannot be foreseen.
class Opaque final : public Stringer {
 protected:
  void Produce(std::string& out) const override { out += "?"; }
};

TEST(EnumerateTest, ForeignGeneratorsAreNotEnumerable) {
  auto lit = std::make_shared<Literal>("a");
  const StringerPtr tree = Collapsed(std::make_shared<Sequence>(StringerList{
      lit, MakeRandom(StringerList{lit, std::make_shared<Opaque>()}, DefaultRandIntN())}));
  EXPECT_EQ(CountPaths(*tree, 1000), 0u);
  EXPECT_FALSE(EnumerateTexts(*tree, 1000, [](std::string_view) { ADD_FAILURE(); }));
}

TEST(EnumerateTest, WaysCarryTheirOdds) {
  // (a|(b|c)): a once in two draws, b and c once in four.
  const StringerPtr tree = Seeded("(a|(b|c))", 1);
  std::vector<std::pair<std::string, std::uint64_t>> ways;
  EXPECT_TRUE(EnumerateWays(*tree, 100, [&](std::string_view t, std::uint64_t odds) {
    ways.emplace_back(t, odds);
    return true;
  }));
  const std::vector<std::pair<std::string, std::uint64_t>> want = {{"a", 2}, {"b", 4}, {"c", 4}};
  EXPECT_EQ(ways, want);
}

TEST(EnumerateTest, DeepTreesWithoutRecursion) {
  // Nesting far deeper than a call stack per level would survive.
  constexpr int kDepth = 100000;
  StringerPtr g =
      MakeRandom(StringerList{std::make_shared<Literal>("ab"), std::make_shared<Literal>("c")},
                 DefaultRandIntN());
  for (int i = 0; i < kDepth; ++i) {
    g = (i % 2 == 0) ? Reversed(g) : std::make_shared<Sequence>(StringerList{g});
  }
  EXPECT_EQ(CountPaths(*g, 10), 2u);
  EXPECT_EQ(Enumerated(*g), (std::set<std::string>{"ab", "c"}));  // an even number of reversals

  // A chain of 50,000 choices, each between a letter and the rest of the
  // chain: as many ways as links.
  StringerPtr chain = std::make_shared<Literal>("z");
  for (int i = 0; i < 50000; ++i) {
    chain = MakeRandom(StringerList{std::make_shared<Literal>("y"), chain}, DefaultRandIntN());
  }
  EXPECT_EQ(CountPaths(*chain, 100000), 50001u);
}

}  // namespace
}  // namespace skelwy::internal
