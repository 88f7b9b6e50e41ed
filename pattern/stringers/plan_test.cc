#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "pattern/enumerate.h"
#include "pattern/stringers/walker.h"
#include "pattern/wrappers/collapser.h"
#include "skelwy/compile.h"
#include "skelwy/random.h"
#include "testing/fixtures.h"

namespace skelwy::internal {
namespace {

// An index function drawing from a seeded source of its own and noting the
// count it is asked for, so that two trees can be made to take the same
// choices and their draws compared call by call.
struct Script {
  explicit Script(std::uint64_t seed) : rng(std::make_shared<RandomSource>(seed)) {}
  RandFunc fn() {
    return [rng = rng, counts = counts](std::int64_t n) {
      counts->push_back(n);
      return rng->IntN(n);
    };
  }
  std::shared_ptr<RandomSource> rng;
  std::shared_ptr<std::vector<std::int64_t>> counts = std::make_shared<std::vector<std::int64_t>>();
};

std::string Draw(const Plan& plan) {
  TextBuffer buf;
  plan.Draw(buf);
  return std::string(buf.view());
}

using skelwy::testing::Twice;

TEST(PlanTest, DrawsAsTheTreeWalkDoes) {
  // Same choices, same calls in the same order, same texts: groups,
  // symbols, wrappers, collapsing, empty alternatives, long texts, bytes
  // that are not UTF-8 (read as U+FFFD).
  const char* const patterns[] = {
      "(a|b)",
      "MiddleEarth",
      "<i|s>v(mon|chu|zard|rtle)",
      "sdD",
      "!BVs<v|(dim)>",
      "~(abc|de)!(fgh)",
      "(a|(b|(c|(d|e))))",
      "(|||n)(a|)(a|)<v|>",
      "!~!~(aaa|hhh|ééé)",
      "(averylongliteralpartofthename|x)(yetanotherlongone|y)",
      "((a|b)(c|d)|(e|f)(g|h)(i|))",
      "<s|(q)>!<(x)|<v|c>>",
      "\xFF(a|\xFE)",
  };
  for (const char* pattern : patterns) {
    Script walked(11), planned(11);
    Result<StringerPtr> a = Compile(pattern, {Collapse(true), RandIntN(walked.fn())});
    Result<StringerPtr> b = Compile(pattern, {Collapse(true), RandIntN(planned.fn())});
    ASSERT_TRUE(a.ok() && b.ok()) << pattern;
    const Plan plan(*b.value, 1000000);
    for (int i = 0; i < 300; ++i)
      ASSERT_EQ(Draw(plan), a.value->String()) << pattern << " draw " << i;
    EXPECT_EQ(*planned.counts, *walked.counts) << pattern;
  }
}

TEST(PlanTest, DrawsAsTheTreeWalkDoesForTreesBuiltByHand) {
  // A subtree shared by several parents, and a foreign generator that walks
  // engine trees itself.
  Script walked(5), planned(5);
  const auto build = [](Script& s) {
    const auto lit = [](const char* t) { return std::make_shared<Literal>(t); };
    StringerPtr shared = MakeRandom(
        StringerList{lit("x"), std::make_shared<Sequence>(StringerList{lit("y"), lit("z")})},
        s.fn());
    StringerPtr pick = MakeRandom(StringerList{shared, Reversed(shared), lit("w")}, s.fn());
    return Collapsed(std::make_shared<Sequence>(
        StringerList{shared, pick, std::make_shared<Twice>(Capitalized(shared)), shared}));
  };
  const StringerPtr a = build(walked), b = build(planned);
  const Plan plan(*b, 1000000);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(Draw(plan), a->String()) << i;
  EXPECT_EQ(*planned.counts, *walked.counts);
}

TEST(PlanTest, DrawsInBatchesAsOneByOne) {
  Script one(3), many(3);
  Result<StringerPtr> a = Compile("(a|b|c)(d|)<v|s>", {Collapse(true), RandIntN(one.fn())});
  Result<StringerPtr> b = Compile("(a|b|c)(d|)<v|s>", {Collapse(true), RandIntN(many.fn())});
  ASSERT_TRUE(a.ok() && b.ok());
  const Plan single(*a.value), batch(*b.value);
  TextBuffer buf;
  std::size_t ends[17] = {};
  batch.Draw(buf, 16, ends + 1);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(buf.view(ends[k]).substr(0, ends[k + 1] - ends[k]), Draw(single)) << k;
  }
}

// Draws through the process-wide source, where the plan picks several
// choices from one number and lays small subtrees out as tables.
std::map<std::string, int> Tally(std::string_view pattern, int draws) {
  DefaultSource().Seed(2024);
  Result<StringerPtr> g = Compile(pattern, {Collapse(true)});
  EXPECT_TRUE(g.ok()) << pattern;
  const Plan plan(*g.value, static_cast<std::uint64_t>(draws));
  std::map<std::string, int> seen;
  for (int i = 0; i < draws; ++i) ++seen[Draw(plan)];
  return seen;
}

TEST(PlanTest, DefaultSourceDrawsYieldExactlyTheEnumeratedTexts) {
  const char* const patterns[] = {
      "(a|b)(c|d|e)",    "(aa|a|b)(x|)",
      "<i|s>v(mon|chu)", "(|(ka|ki)|(ka|ki)(|(ka|ki)))(|n)",
      "!~(ab|ba)(c|)",   "(a|(b|(c|(d|e))))(f|g)",
      "<v|V>(h|hh)",
  };
  for (const char* pattern : patterns) {
    Result<StringerPtr> g = Compile(pattern, {Collapse(true)});
    ASSERT_TRUE(g.ok()) << pattern;
    std::set<std::string> want;
    ASSERT_TRUE(EnumerateTexts(*g.value, 1 << 20, [&](std::string_view t) { want.emplace(t); }));
    std::set<std::string> drawn;
    for (const auto& [text, n] : Tally(pattern, 40000)) drawn.insert(text);
    EXPECT_EQ(drawn, want) << pattern;
  }
}

TEST(PlanTest, DefaultSourceDrawsOfTreesBuiltByHand) {
  // Runs of picks before and after a subtree that two parents share, which
  // the plan lays out once and calls.
  const auto lit = [](const char* t) { return std::make_shared<Literal>(t); };
  const auto pick = [](StringerList items) {
    return MakeRandom(std::move(items), DefaultRandIntN());
  };
  StringerPtr shared =
      std::make_shared<Sequence>(StringerList{pick({lit("p"), lit("q")}), Reversed(lit("rs"))});
  const StringerPtr tree = Collapsed(std::make_shared<Sequence>(
      StringerList{pick({lit("a"), lit("b")}), pick({lit("c"), lit("d"), lit("")}), shared,
                   pick({lit("e"), lit("f")}), pick({lit("g"), lit("h")}), shared}));
  std::set<std::string> want;
  ASSERT_TRUE(EnumerateTexts(*tree, 1 << 20, [&](std::string_view t) { want.emplace(t); }));
  DefaultSource().Seed(77);
  const Plan plan(*tree, 1000000);
  std::set<std::string> drawn;
  for (int i = 0; i < 40000; ++i) drawn.insert(Draw(plan));
  EXPECT_EQ(drawn, want);
}

TEST(PlanTest, DefaultSourceDrawsStayUniform) {
  // Each of 12 equally likely names, and names whose odds differ by the
  // nesting of their choices: within five standard deviations.
  const auto expect_share = [](const std::map<std::string, int>& seen, const std::string& name,
                               double p, int draws) {
    const double mean = p * draws, sd = std::sqrt(draws * p * (1 - p));
    const auto it = seen.find(name);
    const double got = it == seen.end() ? 0 : it->second;
    EXPECT_NEAR(got, mean, 5 * sd) << name;
  };
  constexpr int kDraws = 120000;
  const auto flat = Tally("(a|b|c)(d|e|f|g)", kDraws);
  EXPECT_EQ(flat.size(), 12u);
  for (const char* x : {"a", "b", "c"}) {
    for (const char* y : {"d", "e", "f", "g"})
      expect_share(flat, std::string(x) + y, 1.0 / 12, kDraws);
  }
  const auto nested = Tally("(k|(m|(n|p)))(x|y)", kDraws);
  EXPECT_EQ(nested.size(), 8u);
  for (const char* y : {"x", "y"}) {
    expect_share(nested, std::string("k") + y, 1.0 / 4, kDraws);
    expect_share(nested, std::string("m") + y, 1.0 / 8, kDraws);
    expect_share(nested, std::string("n") + y, 1.0 / 16, kDraws);
    expect_share(nested, std::string("p") + y, 1.0 / 16, kDraws);
  }
}

TEST(CollapseAsciiTest, AgreesWithTheCodePointCollapser) {
  // Texts thick with repeats, of every length around the word and vector
  // sizes, a leading NUL now and then (the code point before the first
  // counts as U+0000). The letters whose runs shrink to one, and their
  // neighbours in the alphabet, which do not.
  RandomSource rng(9);
  const std::string alphabet = "aahhiijjqquuvvwwxxyyggkkppttzz``{{eeoobbAA  11";
  for (int i = 0; i < 20000; ++i) {
    std::string text(static_cast<std::size_t>(rng.IntN(41)), 'a');
    for (char& c : text) {
      c = alphabet[static_cast<std::size_t>(rng.IntN(static_cast<std::int64_t>(alphabet.size())))];
    }
    if (!text.empty() && rng.IntN(20) == 0) text[0] = '\0';
    if (text.size() > 1 && rng.IntN(20) == 0) text[1] = '\0';
    std::string want = text;
    CollapseTail(want, 0);
    std::string buf = text + std::string(32, 'a');  // room that may be read, never written
    const std::size_t n = CollapseAscii(buf.data(), text.size());
    ASSERT_NE(n, kNotAscii);
    ASSERT_EQ(buf.substr(0, n), want) << text;
    ASSERT_EQ(buf.substr(text.size()), std::string(32, 'a'));
  }
  std::string accented = "e\xC3\xA9\xC3\xA9\xC3\xA9" + std::string(32, '\0');
  EXPECT_EQ(CollapseAscii(accented.data(), 7), kNotAscii);
  EXPECT_EQ(accented.substr(0, 7), "e\xC3\xA9\xC3\xA9\xC3\xA9");
}

}  // namespace
}  // namespace skelwy::internal
