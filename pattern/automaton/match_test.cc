#include "pattern/automaton/match.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "skelwy/skelwy.h"
#include "testing/compiled.h"

namespace skelwy {
namespace {

using testing::Compiled;
using Answer = MatchResult::Answer;

// A pattern, compiled with or without the collapser, and whether it makes
// the name.
struct MakeCase {
  const char* pattern;
  bool collapse;
  const char* name;
  bool makes;
};

void ExpectAnswers(std::span<const MakeCase> cases, bool within_default_work) {
  for (const MakeCase& c : cases) {
    Options o;
    o.collapse = c.collapse;
    const MatchResult m = Compiled(c.pattern, o).CanMake(c.name);
    EXPECT_EQ(m.answer, c.makes ? Answer::kYes : Answer::kNo)
        << c.pattern << (c.collapse ? " collapsed" : "") << " " << c.name;
    if (within_default_work) {
      EXPECT_LE(m.work, CountOptions::kDefaultWork) << c.pattern;
    }
  }
}

TEST(CanMakeTest, EveryTemplateMakesItsDrawsAndNotTheirNeighbours) {
  for (const Template& t : Templates()) {
    const Pattern p = Pattern::FromTemplate(t.name).value();
    RandomSource gen(11);
    for (const std::string& name : p.DistinctNames(50, gen)) {
      const MatchResult m = p.CanMake(name);
      EXPECT_TRUE(m.yes()) << t.name << ": " << name;
      EXPECT_LE(m.work, CountOptions::kDefaultWork);
      // No template makes a name with a digit or a capital inside.
      EXPECT_TRUE(p.CanMake(name + "7").no()) << t.name << ": " << name;
      EXPECT_TRUE(p.CanMake(name.substr(0, 1) + "Q" + name.substr(1)).no()) << t.name;
    }
    EXPECT_TRUE(p.CanMake("").no()) << t.name;
  }
}

TEST(CanMakeTest, AnswersWithoutWalkingTheWays) {
  // 2^40 ways, which the collapser makes "a" and "aa"... all into "a": the
  // graph meets each way into a point at once.
  std::string many;
  for (int i = 0; i < 40; ++i) many += "(a|aa)";
  Options collapse;
  collapse.collapse = true;
  const Pattern p = Compiled(many, collapse);
  EXPECT_TRUE(p.CanMake("a").yes());
  EXPECT_TRUE(p.CanMake("aa").no());
  const Pattern raw = Compiled(many);
  EXPECT_TRUE(raw.CanMake(std::string(40, 'a')).yes());
  EXPECT_TRUE(raw.CanMake(std::string(80, 'a')).yes());
  EXPECT_TRUE(raw.CanMake(std::string(81, 'a')).no());
  EXPECT_TRUE(raw.CanMake(std::string(39, 'a')).no());
  EXPECT_LT(raw.CanMake(std::string(80, 'a')).work, 100'000u);

  // A letter of 10,000 texts is one edge, whose texts are tried where
  // the name has got to.
  Dictionary d;
  for (int i = 0; i < 10'000; ++i) d[U'q'].push_back(std::to_string(i));
  Options shared;
  shared.compiled_dictionary = CompiledDictionary::Compile(d).value();
  const Pattern q = Compiled("q-q", shared);
  EXPECT_TRUE(q.CanMake("9999-0").yes());
  EXPECT_TRUE(q.CanMake("10000-0").no());
  EXPECT_LT(q.CanMake("9999-0").work, 1'000'000u);
}

TEST(CanMakeTest, ListsOnlyTheWrappersTextsThatCouldBeInTheName) {
  // Title casing looks at a whole text, so a capitalizer's part is listed,
  // but only down the ways whose text so far could be in the name: the
  // 117^4 texts of <ssss>, or 3.8 million names cased whole, are too many
  // to list.
  const MakeCase cases[] = {
      {"!<ssss>", false, "Achachachach", true},
      {"!<ssss>", false, "Achachachac", false},
      {"BVCs!", true, "Blaerdach", true},  // the whole name cased
      {"BVCs!", true, "BlaerdacH", false},
      {"BVCs!", true, "Blaeerdach", false},
      {"~<ssss>", false, "hcahcahcahca", true},
      {"~!<ssss>", true, "Hcahcahcahca", true},  // reversed, then cased
      {"~!<ssss>", true, "hcahcahcahcA", false},
  };
  ExpectAnswers(cases, /*within_default_work=*/true);
}

TEST(CanMakeTest, SaysWhenTheWorkRanOut) {
  // With little work, listing the capitalizer's part runs out.
  const Pattern p = Compiled("!<ssss>");
  CountOptions little;
  little.max_work = 20'000;
  const MatchResult m = p.CanMake("Achachachach", little);
  EXPECT_EQ(m.answer, Answer::kUnknown);
  EXPECT_FALSE(m.yes());
  EXPECT_FALSE(m.no());
  EXPECT_LE(m.work, little.max_work);
  const Pattern two = Compiled("!<ss>");
  EXPECT_TRUE(two.CanMake("Achach").yes());
  EXPECT_TRUE(two.CanMake("achach").no());
  EXPECT_TRUE(two.CanMake("AchAch").no());
  // A stranger's name of 16 MiB is more than the work can hold.
  const MatchResult huge = two.CanMake(std::string(std::size_t{1} << 24, 'a'));
  EXPECT_EQ(huge.answer, Answer::kUnknown);
  EXPECT_LE(huge.work, CountOptions::kDefaultWork);
  // A bound of no work answers nothing.
  CountOptions none;
  none.max_work = 0;
  EXPECT_EQ(two.CanMake("Achach", none).answer, Answer::kUnknown);

  struct Polls {
    int asked = 0;
  } polls;
  CountOptions stop;
  stop.interrupt = {[](void* c) { return ++static_cast<Polls*>(c)->asked >= 1; }, &polls};
  const MatchResult stopped = two.CanMake("Achach", stop);
  EXPECT_EQ(stopped.answer, Answer::kUnknown);
  EXPECT_TRUE(stopped.interrupted);
  stop.interrupt = {[](void*) -> bool { throw std::runtime_error("stop"); }, nullptr};
  EXPECT_THROW((void)two.CanMake("Achach", stop), std::runtime_error);
}

TEST(CanMakeTest, EveryConstructByCase) {
  const MakeCase cases[] = {
      {"(bil|bal)(go|bo)", false, "balgo", true},
      {"(bil|bal)(go|bo)", false, "bilb", false},
      {"<v|(v)>x", false, "vx", true},  // a literal group's letter is itself
      {"<v|(v)>x", false, "ex", true},  // a symbol group's is a symbol
      {"(v)x", false, "ex", false},
      {"!(foo bar)", false, "Foo Bar", true},
      {"!(foo bar)", false, "Foo bar", false},
      {"v!s", false, "eRod", true},
      {"~(abc)(d)", false, "cbad", true},
      {"~(ab|cd)v", false, "dce", true},
      {"~(ab|cd)v", false, "cde", false},
      {"!~(ab)", false, "bA", true},  // cased, then reversed
      {"~!(ab)", false, "Ba", true},
      {"(a|b)!", false, "A", true},  // left at the end: the whole name
      {"(Hawaii)", true, "Hawai", true},
      {"(Hawaii)", true, "Hawaii", false},
      {"(Hawaii)", false, "Hawaii", true},
      {"(ll)(l|)", true, "ll", true},
      {"(ll)(l|)", false, "lll", true},
      {"(é|ö)~(ßa)", false, "öaß", true},
      {"!(ß)", false, "Ss", true},
  };
  ExpectAnswers(cases, /*within_default_work=*/false);
}

}  // namespace
}  // namespace skelwy
