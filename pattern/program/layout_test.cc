#include "pattern/program/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/interpreter/choosers.h"
#include "pattern/interpreter/interpreter.h"
#include "pattern/pattern_impl.h"
#include "pattern/wrappers/collapser.h"
#include "skelwy/pattern.h"
#include "skelwy/random.h"
#include "skelwy/templates.h"
#include "testing/compiled.h"

namespace skelwy {
namespace {

using testing::Compiled;

const Options kCollapsed{.collapse = true, .table_budget = 1 << 20};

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
      {"(ka|ki)(ko|ku)(n|)", false},    {"(ab|c)(c|d)", true},  // c meets c
      {"(ab|)(|b)(bx|y)", true},         // "a" "" then "b": the empty texts let it through
      {"(ab|c)(|x)(d|e)", false},        // b, c or x before d or e
      {"(ab|c)(|x)(b|c)", true},         // c, through the empty text, then c
      {"(aab|c)(d|e)", true},            // a pair inside a text
      {"(ab|cd)(e|f)<v|(xy|z)>", true},  // the vowel list has "ee" and may meet e
  };
  for (const Case& c : cases) {
    const Pattern with = Compiled(c.pattern, kCollapsed);
    const internal::Program& program = PatternAccess::ProgramOf(with);
    ASSERT_TRUE(program.one_run) << c.pattern;
    EXPECT_EQ(program.collapse, c.kept) << c.pattern;
    std::map<std::string, int> want;
    for (const auto& [name, n] : Ways(Compiled(c.pattern, {.table_budget = 1 << 20}))) {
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

TEST(LayOutTest, ATableHoldsAtEachIndexTheTextItsChoiceWalkedOnThatIndexMakes) {
  // A random draw takes a group of groups as one pick i below its odds,
  // with or without the table: the table's text at i must be what its
  // choice makes taking i's digits, for every i. And the budget may decide
  // only which tables are laid out, never the steps and runs a draw takes.
  const std::vector<std::string> edge = {
      "(a|!(bc|d)~(ef|g))v", "<s|v>(x|yz)",        "(|X|X(|X))(ka|ki)",
      "(a|(b|(c|d)))",       "(é|(ǆa|b)!(c|dd))s", "<s|(a|b)><v|(c|)>(x|y)",
  };
  std::vector<std::string> patterns = edge;
  for (const Template& t : Templates()) patterns.emplace_back(t.pattern);
  for (const std::string& text : patterns) {
    const Pattern big = Compiled(text, kCollapsed);
    const Pattern none = Compiled(text, {.collapse = true, .table_budget = 0});
    const internal::Program& p = PatternAccess::ProgramOf(big);
    const internal::Program& q = PatternAccess::ProgramOf(none);
    ASSERT_EQ(p.steps.size(), q.steps.size()) << text;
    for (std::size_t k = 0; k < p.steps.size(); ++k) {
      EXPECT_EQ(p.steps[k].op, q.steps[k].op) << text << " step " << k;
      EXPECT_EQ(p.steps[k].n, q.steps[k].n) << text << " step " << k;
      EXPECT_EQ(p.steps[k].alt_n, q.steps[k].alt_n) << text << " step " << k;
    }
    ASSERT_EQ(p.run_picks.size(), q.run_picks.size()) << text;
    for (std::size_t k = 0; k < p.run_picks.size(); ++k) {
      EXPECT_EQ(p.run_picks[k].n, q.run_picks[k].n) << text;
      EXPECT_EQ(q.run_picks[k].alt_n != 0, q.run_picks[k].at == internal::kNoTable) << text;
    }
    struct Pick {
      std::uint32_t at, n, alt_n, alt_at;
    };
    std::vector<Pick> picks;
    for (const internal::Step& s : p.steps)
      if (s.op == internal::Op::kTable) picks.push_back({s.at, s.n, s.alt_n, s.alt_at});
    for (const internal::RunPick& r : p.run_picks)
      if (r.alt_n != 0) picks.push_back({r.at, r.n, r.alt_n, r.alt_at});
    if (std::find(edge.begin(), edge.end(), text) != edge.end()) {
      EXPECT_FALSE(picks.empty()) << text << ": a group of groups is one pick";
    }
    for (const Pick& pick : picks) {
      ASSERT_NE(pick.at, internal::kNoTable) << text << ": a budget of 2^20 lays every table out";
      internal::Machine m;
      std::string room;
      for (std::uint32_t i = 0; i < pick.n; ++i) {
        internal::DigitChooser digits(i, pick.n);
        internal::Output out(room, 0);
        internal::Interpreter<internal::DigitChooser>(p, digits, m)
            .DrawPick(out, pick.alt_n, pick.alt_at);
        ASSERT_EQ(out.view(0), p.text(p.table[pick.at + i])) << text << " at " << i;
      }
    }
  }
}

}  // namespace
}  // namespace skelwy
