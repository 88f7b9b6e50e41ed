// The compiled pattern as a library user meets it: a value drawn from with
// generators handed in, the same names for the same seed, shared freely.
#include "skelwy/pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "skelwy/templates.h"
#include "testing/compiled.h"

namespace skelwy {
namespace {

using testing::Compiled;

const Options kCollapsed{.collapse = true, .table_budget = 1 << 16};

std::vector<std::string> Singles(const Pattern& p, std::uint64_t seed, int n) {
  RandomSource gen(seed);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(p.Draw(gen));
  return out;
}

TEST(PatternTest, BatchesDrawAsSingleDrawsDo) {
  // The same program and the same interpreter: the fused picks and the
  // tables of a batch spend the generator as single draws do.
  const char* const patterns[] = {"BVCs", "MiddleEarth", "JapaneseNamesDiverse", "!<s|~(ab|c)>v",
                                  "(a|(b|(c|d)))(x|y)"};
  for (const char* name : patterns) {
    const Template* t = FindTemplate(name);
    const Pattern p = Compiled(t != nullptr ? t->pattern : name, kCollapsed);
    const std::vector<std::string> singles = Singles(p, 99, 300);
    RandomSource gen(99);
    Batch batch;
    p.DrawBatch(100, gen, batch);
    p.DrawBatch(200, gen, batch);
    ASSERT_EQ(batch.size(), singles.size()) << name;
    for (std::size_t i = 0; i < singles.size(); ++i)
      ASSERT_EQ(batch[i], singles[i]) << name << " " << i;
    std::string appended = "x";
    RandomSource again(99);
    p.AppendTo(appended, again);
    EXPECT_EQ(appended, "x" + singles[0]) << name;
  }
}

TEST(PatternTest, SameSeedSameNamesAndCopiesShareTheProgram) {
  const Pattern p = Compiled(FindTemplate("MiddleEarth")->pattern, kCollapsed);
  const Pattern copy = p;  // cheap: the compiled program is shared, and immutable
  EXPECT_EQ(Singles(p, 5, 50), Singles(copy, 5, 50));
  EXPECT_NE(Singles(p, 5, 50), Singles(p, 6, 50));

  RandomSource a(2024), b(2024);
  const std::vector<std::string> names = p.DistinctNames(500, a);
  EXPECT_EQ(names, copy.DistinctNames(500, b));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  EXPECT_LE(names.size(), 500u);
  EXPECT_GT(names.size(), 400u);
}

TEST(PatternTest, DistinctNamesAreTheDrawsFirstOccurrencesInOrder) {
  // Enough names to grow the index many times, and enough repeats that most
  // draws are found in it, some in the batch that added them; and a pattern
  // whose names are long enough to live outside the string.
  for (const char* text : {"BVs", "ss(abcdefghijklmnopqrstuvwxyz|0123456789)"}) {
    const Pattern p = Compiled(text);
    const std::vector<std::string> singles = Singles(p, 31, 200000);
    std::vector<std::string> first;
    std::set<std::string> seen;
    for (const std::string& name : singles) {
      if (seen.insert(name).second) first.push_back(name);
    }
    ASSERT_LT(first.size(), singles.size() / 2) << text;
    RandomSource gen(31);
    EXPECT_EQ(p.DistinctNames(200000, gen), first) << text;
  }
}

TEST(PatternTest, DistinctNamesStopOnceEveryNameIsDrawn) {
  const Pattern p = Compiled("(a|b)(c|d)", kCollapsed);
  RandomSource gen(1);
  const std::vector<std::string> names = p.DistinctNames(INT64_MAX, gen);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{"ac", "ad", "bc", "bd"}));
  // Ways too many to walk (2^24), names few: counted within the work, and
  // drawing stops as well.
  std::string runs;
  for (int i = 0; i < 23; ++i) runs += "(a|aa)";
  EXPECT_EQ(Compiled(runs + "(b|c)", kCollapsed).DistinctNames(INT64_MAX, gen).size(), 2u);
  RandomSource none(1);
  EXPECT_TRUE(p.DistinctNames(0, none).empty());
  EXPECT_TRUE(p.DistinctNames(-5, none).empty());
}

TEST(PatternTest, AnyStandardGeneratorServes) {
  const Pattern p = Compiled("(a|b|c)(d|e)", kCollapsed);
  std::mt19937 gen32(3);
  std::mt19937_64 gen64(3);
  std::minstd_rand odd_range(3);  // neither 32 nor 64 bits wide
  std::set<std::string> seen;
  for (int i = 0; i < 300; ++i) {
    seen.insert(p.Draw(gen32));
    seen.insert(p.Draw(gen64));
    seen.insert(p.Draw(odd_range));
  }
  EXPECT_EQ(seen.size(), 6u);
  std::mt19937 x(8), y(8);
  EXPECT_EQ(p.DistinctNames(40, x), p.DistinctNames(40, y));
  EXPECT_EQ(seen.count(p.Draw()), 1u);  // from a generator of its own
}

// A 64-bit generator of RandomSource's words that is not a RandomSource.
struct OtherWords {
  using result_type = std::uint64_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return UINT64_MAX; }
  result_type operator()() { return words(); }
  RandomSource words;
};

TEST(PatternTest, EveryGeneratorDrawsTheSameThroughEveryMember) {
  static_assert(UniformRandomBitGenerator<BitSource>);
  const Pattern p = Compiled("(a|b|c)(d|e)<s|v>", kCollapsed);
  // Every member that takes a generator, in turn, and the generator's next word.
  const auto every = [&p](auto& gen) {
    std::vector<std::string> out{p.Draw(gen), *p.TryDraw(gen)};
    p.AppendTo(out.emplace_back("x"), gen);
    Batch batch;
    p.DrawBatch(5, gen, batch);
    EXPECT_EQ(*p.TryDrawBatch(4, gen, batch), 4u);
    for (const std::string_view name : batch) out.emplace_back(name);
    for (const std::string& name : p.DistinctNames(9, gen)) out.push_back(name);
    const Result<std::vector<std::string>> tried = p.TryDistinctNames(9, gen);
    for (const std::string& name : *tried) out.push_back(name);
    out.push_back(std::to_string(gen()));
    return out;
  };
  RandomSource plain(4);
  const std::vector<std::string> want = every(plain);
  RandomSource under_bits(4), under_copy(4);
  BitSource bits(under_bits);
  BitSource first(under_copy);
  BitSource copy(first);  // draws from the generator, not through `first`
  OtherWords other{RandomSource(4)};
  EXPECT_EQ(every(bits), want);
  EXPECT_EQ(every(copy), want);
  EXPECT_EQ(every(other), want);
}

TEST(PatternTest, ACopiedBitSourceOutlivesTheOneItCopied) {
  // A copy holds the generator itself (the sanitizers see a copy that
  // held the BitSource it came from, once that is gone).
  RandomSource gen(6), same(6);
  std::vector<BitSource> copies;
  {
    BitSource first(gen);
    copies.emplace_back(first);
  }
  const Pattern p = Compiled("(a|b|c)(d|e)", kCollapsed);
  EXPECT_EQ(p.Draw(copies.front()), p.Draw(same));
  EXPECT_EQ(gen(), same());
}

TEST(PatternTest, AnIndexFunctionOutOfRangeIsFoldedBackIn) {
  for (const std::int64_t answer :
       {std::int64_t{-3}, std::int64_t{2}, std::int64_t{5}, INT64_MIN, INT64_MAX}) {
    Options o;
    o.index_function = [answer](std::int64_t) { return answer; };
    Result<Pattern> p = Pattern::Compile("(x|y)", o);
    ASSERT_TRUE(p.ok());
    EXPECT_TRUE(p->has_index_function());
    const std::int64_t folded = ((answer % 2) + 2) % 2;
    EXPECT_EQ(p->Draw(), folded == 0 ? "x" : "y") << answer;
  }
}

TEST(PatternTest, ManyThreadsDrawFromOnePattern) {
  // Every const member may run on many threads at once; each thread's names
  // are those its own seed gives alone.
  const Pattern p = Compiled(FindTemplate("JapaneseNamesDiverse")->pattern,
                             {.collapse = true, .table_budget = 1 << 20});
  std::vector<std::vector<std::string>> got(8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < got.size(); ++t) {
    threads.emplace_back([&p, &got, t] {
      RandomSource gen(t);
      Batch batch;
      p.DrawBatch(2000, gen, batch);
      for (std::size_t i = 0; i < batch.size(); ++i) got[t].emplace_back(batch[i]);
      EXPECT_EQ(p.CountNames(10).bound, NameCount::Bound::kMoreThan);
    });
  }
  for (std::thread& th : threads) th.join();
  for (std::size_t t = 0; t < got.size(); ++t) EXPECT_EQ(got[t], Singles(p, t, 2000)) << t;
}

// The work limit ends a draw whose wrappers would go over more bytes than
// it allows, and no other: capitalizers nested around ß case the text at
// every level, nested reversers and case-stable capitalizers go over it
// a few times, however deep.
TEST(PatternTest, TheWorkLimitEndsOnlyCostlyDraws) {
  // `open` nested `depth` times, each of its groups closed at the end.
  const auto nest = [](std::string_view open, int depth) {
    std::string p = "(a|b)";
    for (int i = 0; i < depth; ++i) p += open;
    const auto groups = static_cast<std::size_t>(std::count(open.begin(), open.end(), '('));
    return p + std::string(groups * static_cast<std::size_t>(depth), ')');
  };
  const auto compiled = [](const std::string& text, std::uint64_t limit) {
    Options o;
    o.draw_work_limit = limit;
    return *Pattern::Compile(text, o);
  };
  const std::string costly = nest("(!\u00DF", 200);
  RandomSource plain_gen(5), limited_gen(5);
  const std::string name = compiled(costly, 0).Draw(plain_gen);
  ASSERT_GT(name.size(), 400u);
  // Many times the name's bytes: each level cases
  // everything inside it.
  const Pattern limited = compiled(costly, 20 * name.size());
  const Result<std::string> over = limited.TryDraw(limited_gen);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().code(), ErrorCode::kWorkLimit);
  EXPECT_EQ(over.error().Text(), "work limit");
  // The draw made its choices all the same: the next one draws alike.
  EXPECT_EQ(limited_gen(), plain_gen());
  EXPECT_EQ(limited.Draw(limited_gen), "");
  // A limit it stays within, and none, give the same names.
  RandomSource a(6), b(6);
  EXPECT_EQ(*compiled(costly, std::uint64_t{1} << 40).TryDraw(a), compiled(costly, 0).Draw(b));

  for (const std::string& linear :
       {nest("(~\u00E9", 2000), nest("(~\u4E2D(!a", 1000), nest("(!\u00E9", 2000),
        "(a|b)" + std::string(3000, '~') + "(" + std::string(2000, 'e') + ")"}) {
    RandomSource gen(7), again(7);
    const std::string drawn = compiled(linear, 0).Draw(gen);
    const Result<std::string> within = compiled(linear, 4 * drawn.size()).TryDraw(again);
    ASSERT_TRUE(within.ok()) << linear.substr(0, 20);
    EXPECT_EQ(*within, drawn);
  }
}

// A table holds its group's texts made, so a draw that picks one writes
// only their bytes; under a work limit a group with a wrapper in it keeps
// its walk, so that the budget, a speed knob, never decides which draws
// pass the limit.
TEST(PatternTest, TheTableBudgetChangesNoDrawUnderAWorkLimit) {
  std::string costly = "<(a)|";
  for (int i = 0; i < 200; ++i) costly += "(!\u00DF";
  costly += std::string(200, ')') + ">";
  for (const char* const shape : {costly.c_str(), "<(a)|(!b)(~cd)>s<v|(!x)>"}) {
    std::vector<std::string> first;  // each draw's name, or "!" for an error
    for (const std::size_t budget : {std::size_t{0}, std::size_t{1} << 12, std::size_t{1} << 20}) {
      Options o;
      o.draw_work_limit = 10000;
      o.table_budget = budget;
      const Pattern p = *Pattern::Compile(shape, o);
      RandomSource gen(5);
      std::vector<std::string> drawn;
      for (int i = 0; i < 64; ++i) {
        const Result<std::string> r = p.TryDraw(gen);
        drawn.push_back(r.ok() ? *r : "!");
      }
      if (first.empty()) first = drawn;
      EXPECT_EQ(drawn, first) << std::string(shape).substr(0, 12) << " budget " << budget;
    }
    // The costly way passes the limit and "a" does not; the small shape's
    // every draw stays within it.
    const auto failed = std::count(first.begin(), first.end(), "!");
    if (shape == costly) {
      EXPECT_GT(failed, 0);
      EXPECT_LT(failed, 64);
    } else {
      EXPECT_EQ(failed, 0);
    }
  }
}

// A batch stops at its first draw past the limit, with the names drawn
// before it and the generator past that one draw: it spends the limit once,
// and never gives an empty name for the draw it could not make. Holding
// every name the other ways make does not end distinct names before that
// draw, with the empty name one of them or not.
TEST(PatternTest, ABatchStopsAtItsFirstDrawPastTheWorkLimit) {
  Options o;
  o.draw_work_limit = 8000;  // some 20 times the costly name's bytes
  o.table_budget = 0;        // which a table of the group's texts would not take
  for (const char* const start : {"(x|y|z|(a|b)", "(x||y|(a|b)"}) {
    std::string costly = start;
    for (int i = 0; i < 200; ++i) costly += "(!\u00DF";
    costly += std::string(201, ')');
    const Pattern p = *Pattern::Compile(costly, o);
    for (const std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
      SCOPED_TRACE(std::string(start) + " seed " + std::to_string(seed));
      // What single draws give: the names up to the first that fails.
      RandomSource singles(seed);
      std::vector<std::string> before;
      for (Result<std::string> r = p.TryDraw(singles); r.ok() && before.size() < 100;
           r = p.TryDraw(singles)) {
        before.push_back(*r);
      }
      const std::uint64_t next = singles();
      ASSERT_LT(before.size(), 100u);

      RandomSource gen(seed);
      Batch batch;
      const Result<std::size_t> drawn = p.TryDrawBatch(100, gen, batch);
      ASSERT_FALSE(drawn.ok());
      EXPECT_EQ(drawn.error().code(), ErrorCode::kWorkLimit);
      EXPECT_EQ(std::vector<std::string>(batch.begin(), batch.end()), before);
      EXPECT_EQ(gen(), next);

      RandomSource plain(seed);
      Batch again;
      p.DrawBatch(100, plain, again);
      EXPECT_EQ(std::vector<std::string>(again.begin(), again.end()), before);

      std::vector<std::string> distinct;
      for (const std::string& n : before) {
        if (std::find(distinct.begin(), distinct.end(), n) == distinct.end()) distinct.push_back(n);
      }
      RandomSource d1(seed), d2(seed);
      EXPECT_EQ(p.DistinctNames(100, d1), distinct);
      const Result<std::vector<std::string>> tried = p.TryDistinctNames(100, d2);
      ASSERT_FALSE(tried.ok());
      EXPECT_EQ(tried.error().code(), ErrorCode::kWorkLimit);
    }
  }
  // Within the limit, the Try calls give what the others do.
  RandomSource a(9), b(9);
  const Pattern plain = *Pattern::Compile("(x|y|z)s", o);
  const Result<std::vector<std::string>> names = plain.TryDistinctNames(50, a);
  ASSERT_TRUE(names.ok());
  EXPECT_EQ(*names, plain.DistinctNames(50, b));
}

// A way past the limit makes no name: the walks that count work leave it
// out, rather than offer an empty name that no draw makes.
TEST(PatternTest, WalksLeaveOutWaysPastTheWorkLimit) {
  std::string costly = "(x|y|(a|b)";
  for (int i = 0; i < 200; ++i) costly += "(!\u00DF";
  costly += std::string(201, ')');
  Options o;
  o.draw_work_limit = 8000;
  o.table_budget = 0;
  const Pattern p = *Pattern::Compile(costly, o);
  std::vector<std::string> names, ways;
  ASSERT_TRUE(p.ForEachName(100, [&](std::string_view n) { names.emplace_back(n); }));
  ASSERT_TRUE(p.ForEachWay(100, [&](std::string_view w) { ways.emplace_back(w); }));
  EXPECT_EQ(names, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(ways, (std::vector<std::string>{"x", "y"}));
  // Without the limit every way is walked, and makes its name.
  o.draw_work_limit = 0;
  ways.clear();
  ASSERT_TRUE(Pattern::Compile(costly, o)->ForEachWay(
      100, [&](std::string_view w) { ways.emplace_back(w); }));
  ASSERT_EQ(ways.size(), 4u);
  EXPECT_TRUE(ways[2][0] == 'a' && ways[3][0] == 'b' && ways[2].size() > 200) << ways[2];
}

// Every byte of a draw counts toward the limit, not only the wrappers':
// the texts it writes and the collapser's reading too.
TEST(PatternTest, TextsAndTheCollapserCountTowardTheWorkLimit) {
  const Dictionary long_text{{U'L', {std::string(100000, 'x')}}};
  struct Case {
    std::string pattern;
    bool collapse;
    std::uint64_t limit;
    bool ok;
  };
  const Case cases[] = {
      {"LLLLLLLLLL", false, 1 << 20, true},            // 1,000,000 bytes written
      {"LLLLLLLLLL", true, 1 << 20, false},            // and as many collapsed
      {"LLLLLLLLLL", true, 1 << 21, true},             //
      {"LLLLLLLLLLL", false, 1 << 20, false},          // 1,100,000 written
      {"<a|LLLLLLLLLLL>", false, 1 << 20, false},      // through a pick
      {"(x|y)!<LLLLLLLLLLL>", false, 1 << 20, false},  // under a wrapper
  };
  for (const Case& c : cases) {
    Options o;
    o.dictionary = &long_text;
    o.collapse = c.collapse;
    o.draw_work_limit = c.limit;
    const Pattern p = *Pattern::Compile(c.pattern, o);
    bool any_over = false;
    for (std::uint64_t seed = 0; seed < 8; ++seed) {
      RandomSource gen(seed);
      const Result<std::string> r = p.TryDraw(gen);
      if (r.ok()) {
        EXPECT_FALSE(r->empty());
      } else {
        any_over = true;
      }
    }
    EXPECT_EQ(any_over, !c.ok) << c.pattern << " " << c.limit;
  }
}

}  // namespace
}  // namespace skelwy
