#include "pattern/automaton/count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "skelwy/skelwy.h"
#include "testing/compiled.h"

namespace skelwy {
namespace {

using testing::Compiled;

// The distinct names of every way, walked one by one: the count that the
// structure must give.
std::uint64_t Enumerated(const Pattern& p) {
  std::unordered_set<std::string> names;
  EXPECT_TRUE(p.ForEachWay(std::uint64_t{1} << 20, [&](std::string_view n) { names.emplace(n); }));
  return names.size();
}

TEST(CountByStructureTest, EveryTemplateIsCountedExactlyWithinTheDefaultWork) {
  for (const Template& t : Templates()) {
    const Pattern p = Pattern::FromTemplate(t.name).value();
    const NameCount n = p.CountNames(CountOptions{});
    EXPECT_EQ(n.bound, NameCount::Bound::kExact) << t.name;
    EXPECT_LE(n.work, CountOptions::kDefaultWork / 4 * 3) << t.name;
    // Where walking every way is cheap, it finds as many names.
    if (p.CountWays(UINT64_MAX) <= std::uint64_t{1} << 20) {
      EXPECT_EQ(n.count, Enumerated(p)) << t.name;
    }
  }
  // Counted by enumeration once, over 1,369,836,160 ways.
  EXPECT_EQ(Pattern::FromTemplate("JapaneseNamesDiverse")->CountNames(CountOptions{}).count,
            31'507'200u);
}

TEST(CountByStructureTest, CountsWhatEnumerationFinds) {
  const struct {
    std::string_view pattern;
    bool collapse;
  } cases[] = {
      {"(a|aa)(a|aa)(h|hh)(b|bb|bbb)", true},  // runs the collapser evens out
      {"(a|aa)(a|aa)(h|hh)(b|bb|bbb)", false},
      {"<s|v>(x|)<v|(ae)>", true},                  // overlapping texts: "ae" made two ways
      {"!<v|V>~<v|V>", false},                      // wrappers, expanded
      {"(é|e\u0301|ée)(\u0301|)", true},            // code points, not bytes
      {std::string_view("(\0|)(\0|a)", 10), true},  // the NUL before the first
      {"ss", true},
      {"BVs", false},
  };
  for (const auto& c : cases) {
    Options o;
    o.collapse = c.collapse;
    const Pattern p = Compiled(c.pattern, o);
    const NameCount n = p.CountNames(CountOptions{});
    EXPECT_EQ(n.bound, NameCount::Bound::kExact) << c.pattern;
    EXPECT_EQ(n.count, Enumerated(p)) << c.pattern << (c.collapse ? " collapsed" : "");
  }
  // Caps below the count say "more than".
  const Pattern ss = Compiled("ss");
  const NameCount capped = ss.CountNames(100);
  EXPECT_EQ(capped.bound, NameCount::Bound::kMoreThan);
  EXPECT_EQ(capped.count, 100u);
}

TEST(CountByStructureTest, KeepsItsBoundsWhereTheStructureGrows) {
  // Twenty syllables make an automaton larger than the work: the count is
  // then found by walking, within what is left, and says "at least".
  const Pattern p = Compiled(std::string(20, 's'));
  for (const std::uint64_t work :
       {std::uint64_t{0}, std::uint64_t{1000}, CountOptions::kDefaultWork}) {
    CountOptions limits;
    limits.max_work = work;
    const NameCount n = p.CountNames(limits);
    EXPECT_EQ(n.bound, NameCount::Bound::kAtLeast) << work;
    EXPECT_LE(n.work, work);
  }
  // More names than 64 bits count.
  const Pattern huge = Compiled(std::string(12, 'm'));
  const NameCount n = huge.CountNames(CountOptions{});
  EXPECT_NE(n.bound, NameCount::Bound::kExact);
  EXPECT_EQ(n.count, UINT64_MAX);
}

}  // namespace
}  // namespace skelwy
