/*
 * Checks drawing from pattern trees built by hand or by Compile: nodes are assembled, rendered
 * with String or AppendTo, and compared with exact text. Randomness is pinned by index functions
 * passed to MakeRandom, which return a fixed or recorded index, so the expected strings follow
 * from the walk order. The last tests cover ownership instead: reference counts on the shared
 * dictionary lists, and trees deep enough to overflow the stack if building, drawing or
 * destruction recursed.
 */
#include "skelwy/stringer.h"

#include <gtest/gtest.h>

#include "testing/fixtures.h"
#include <map>
#include <memory>
#include <string>

#include "skelwy/compile.h"
#include "skelwy/random.h"

namespace skelwy {
namespace {

StringerPtr Lit(const char* s) { return std::make_shared<Literal>(s); }

TEST(StringerTest, PlainNodes) {
  EXPECT_EQ(Empty().String(), "");
  EXPECT_EQ(Literal("abc").String(), "abc");
  EXPECT_EQ(Sequence({}).String(), "");
  EXPECT_EQ(Sequence({std::make_shared<Empty>()}).String(), "");
  EXPECT_EQ(Sequence({Lit("a"), std::make_shared<Empty>(), Lit("b")}).String(), "ab");

  StringerPtr always1 = MakeRandom(StringerList{Lit("x"), Lit("y")}, [](std::int64_t) { return 1; });
  for (int i = 0; i < 3; ++i) EXPECT_EQ(always1->String(), "y");
}

TEST(StringerTest, ChoiceIsOverEntriesNotTexts) {
  RandomSource rng(7);
  // The lambda holds rng by reference, so rng must outlive r.
  StringerPtr r = MakeRandom(StringerList{Lit("a"), Lit("a"), Lit("b")},
                             [&rng](std::int64_t n) { return rng.IntN(n); });
  int a = 0;
  constexpr int kDraws = 30000;
  for (int i = 0; i < kDraws; ++i) a += r->String() == "a";
  // Two of three entries are "a", hence 2/3; the standard error at 30000 draws is about 0.003,
  // well inside 0.02.
  EXPECT_NEAR(static_cast<double>(a) / kDraws, 2.0 / 3.0, 0.02);
}

TEST(StringerTest, SequenceDrawsLeftFirst) {
  std::vector<std::int64_t> counts;
  auto rec = [&counts](std::int64_t n) {
    counts.push_back(n);
    return n - 1;
  };
  Sequence seq({MakeRandom(StringerList{Lit("a"), Lit("b")}, rec),
                MakeRandom(StringerList{Lit("c"), Lit("d"), Lit("e")}, rec)});
  EXPECT_EQ(seq.String(), "be");
  EXPECT_EQ(counts, (std::vector<std::int64_t>{2, 3}));
  counts.clear();
  std::string buf = "x";
  seq.AppendTo(buf);
  EXPECT_EQ(buf, "xbe");
  EXPECT_EQ(counts.size(), 2u);
}

using skelwy::testing::Twice;

TEST(StringerTest, ForeignGeneratorsJoinTheWalk) {
  int next = 0;
  auto counter = [&next](std::int64_t n) { return next++ % n; };
  StringerPtr inner = MakeRandom(StringerList{Lit("a"), Lit("b"), Lit("c")}, counter);
  // Each pass redraws inner with the next index: "az" reversed gives "za", then "bz" gives "zb".
  Sequence seq({Lit("<"), std::make_shared<Twice>(Reversed(std::make_shared<Sequence>(
                               StringerList{inner, Lit("z")}))),
                Lit(">")});
  EXPECT_EQ(seq.String(), "<za+zb>");
}

TEST(StringerTest, OutOfRangeIndexStaysInTheList) {
  StringerPtr r = MakeRandom(StringerList{Lit("x"), Lit("y")}, [](std::int64_t) { return -3; });
  // Folding gives ((-3 % 2) + 2) % 2 = 1, the second entry.
  EXPECT_EQ(r->String(), "y");
}

TEST(StringerTest, DictionaryListsAreSharedNotCopied) {
  const auto& dict = *symbolMap();
  ASSERT_TRUE(dict.count(U's'));
  const long before = dict.at(U's').use_count();
  {
    Result<StringerPtr> g = Compile("ss");
    ASSERT_TRUE(g.ok());
    // Each "s" in the pattern holds one reference to the dictionary's own list.
    EXPECT_EQ(dict.at(U's').use_count(), before + 2);
  }
  EXPECT_EQ(dict.at(U's').use_count(), before);
}

TEST(StringerTest, DeepTreesBuildDrawAndDieWithoutRecursion) {
  // Far deeper than any call stack would survive if nodes recursed.
  constexpr int kDepth = 300000;
  StringerPtr g = Lit("ab");
  for (int i = 0; i < kDepth; ++i) {
    g = (i % 3 == 0) ? Reversed(g) : std::make_shared<Sequence>(StringerList{g});
  }
  EXPECT_EQ(g->String(), "ab");  // 100,000 reversals: an even count
  // Drops the last reference, so the whole chain is destroyed here, through the graveyard.
  g.reset();

  std::string pattern(kDepth, '!');
  pattern += 's';
  Result<StringerPtr> caps = Compile(pattern);
  ASSERT_TRUE(caps.ok());
  const std::string name = caps.value->String();
  ASSERT_FALSE(name.empty());
  // The cast matters because isupper is undefined for negative char values.
  EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
}

}  // namespace
}  // namespace skelwy
