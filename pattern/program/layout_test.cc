#include "pattern/program/layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "pattern/pattern_impl.h"
#include "pattern/wrappers/collapser.h"
#include "skelwy/pattern.h"
#include "skelwy/random.h"

namespace skelwy {
namespace {

Pattern Compiled(std::string_view text, bool collapse) {
  Options o;
  o.collapse = collapse;
  o.table_budget = 1 << 20;
  Result<Pattern> p = Pattern::Compile(text, o);
  EXPECT_TRUE(p.ok()) << text;
  return *p;
}

// Every way's name and how many ways make it.
std::map<std::string, int> Ways(const Pattern& p) {
  std::map<std::string, int> ways;
  EXPECT_TRUE(p.ForEachWay(1 << 20, [&](std::string_view n) { ++ways[std::string(n)]; }));
  return ways;
}

TEST(LayOutTest, LeavesOutOnlyACollapserThatCanChangeNoDraw) {
  // One-run patterns of ASCII texts. Where no two equal bytes can meet, in
  // a text or across picks (an empty text lets the bytes before through),
  // the collapser is left out; either way every way must make the name the
  // collapser makes of it.
  struct Case {
    const char* pattern;
    bool kept;
  };
  const Case cases[] = {
      {"(ka|ki)(ko|ku)(n|)", false},
      {"(ab|c)(c|d)", true},          // c meets c
      {"(ab|)(|b)(bx|y)", true},      // "a" "" then "b": the empty texts let it through
      {"(ab|c)(|x)(d|e)", false},     // b, c or x before d or e
      {"(ab|c)(|x)(b|c)", true},      // c, through the empty text, then c
      {"(aab|c)(d|e)", true},         // a pair inside a text
      {"(ab|cd)(e|f)<v|(xy|z)>", true},  // the vowel list has "ee" and may meet e
  };
  for (const Case& c : cases) {
    const Pattern with = Compiled(c.pattern, true);
    const internal::Program& program = PatternAccess::ProgramOf(with);
    ASSERT_TRUE(program.one_run) << c.pattern;
    EXPECT_EQ(program.collapse, c.kept) << c.pattern;
    std::map<std::string, int> want;
    for (const auto& [name, n] : Ways(Compiled(c.pattern, false))) {
      std::string collapsed = name;
      internal::CollapseTail(collapsed, 0);
      want[collapsed] += n;
    }
    EXPECT_EQ(Ways(with), want) << c.pattern;
    // A batch draws only those names.
    RandomSource gen(7);
    Batch batch;
    with.DrawBatch(500, gen, batch);
    for (std::size_t i = 0; i < batch.size(); ++i)
      EXPECT_TRUE(want.count(std::string(batch[i]))) << c.pattern << ": " << batch[i];
  }
}

}  // namespace
}  // namespace skelwy
