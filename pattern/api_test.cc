// The public API against hostile arguments: counts no memory could hold,
// index functions that throw, generators that are not random, a moved-from
// pattern, dictionaries empty and huge. Run under AddressSanitizer and
// UndefinedBehaviorSanitizer by the asan preset, where any overflow fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <ranges>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "skelwy/skelwy.h"
#include "testing/compiled.h"

namespace skelwy {
namespace {

using testing::Compiled;

// Copies each name into an owning string, since the visitor only gets a view. The set is what
// other tests check random draws against, so the walk has to report success under its cap of 65536
// or the set could lack names.
std::set<std::string> AllNames(const Pattern& p) {
  std::set<std::string> all;
  EXPECT_TRUE(p.ForEachName(1 << 16, [&all](std::string_view s) { all.emplace(s); }));
  return all;
}

// A plain function as a visitor: kept by address, not copied.
std::vector<std::string>* g_visited = nullptr;
// Records first and answers second, so the name that makes the answer false is still kept: the
// first call leaves one name and returns true, the second leaves two and returns false. g_visited
// must point at a live vector before the walk starts.
bool KeepTwo(std::string_view name) {
  g_visited->emplace_back(name);
  return g_visited->size() < 2;
}

// Owning copies, so that a snapshot stays comparable after later draws change the batch.
std::vector<std::string> Texts(const Batch& b) { return {b.begin(), b.end()}; }

// Patterns that reach each way of drawing: one fused run, tables, plain
// steps with wrappers, the collapser over non-ASCII text.
const char* const kShapes[] = {"BV", "(a|b|c)(d|e)", "!<s|~(ab|c)>v", "<(x|y)|(z|w)>(p|q)",
                               "(ää|ö)(ää|b)"};

TEST(ApiTest, CountsNoMemoryCouldHoldThrowBadAllocAndLeaveTheBatch) {
  const Pattern p = Compiled("BVCs");
  RandomSource gen(1);
  Batch batch;
  p.DrawBatch(3, gen, batch);
  const std::vector<std::string> before = Texts(batch);
  // Sizes at which plain arithmetic wraps: with a 64-bit size_t, 2^60 items of 16 bytes come to
  // 2^64, which is 0 again, so an unchecked product would look small enough to allocate.
  const std::size_t counts[] = {SIZE_MAX, SIZE_MAX / 2 + 1, std::size_t{1} << 63,
                                std::size_t{1} << 62, std::size_t{1} << 60};
  for (const std::size_t count : counts) {
    EXPECT_THROW(p.DrawBatch(count, gen, batch), std::bad_alloc) << count;
    // The same batch goes through every count, so damage from one failed call would also show in
    // the next comparison.
    EXPECT_EQ(Texts(batch), before) << count;
  }
  // A count of zero is valid and adds nothing, both to a batch that holds names and to one never
  // filled.
  p.DrawBatch(0, gen, batch);
  EXPECT_EQ(Texts(batch), before);
  Batch none;
  p.DrawBatch(0, gen, none);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.begin(), none.end());
}

TEST(ApiTest, ALargeBatchDrawsAsSingleDrawsDo) {
  // More draws than one run of the interpreter takes: the runs carry the
  // generator on.
  for (const char* shape : kShapes) {
    const Pattern p = Compiled(shape, {.collapse = true});
    RandomSource a(7);
    Batch batch;
    p.DrawBatch(140'000, a, batch);
    ASSERT_EQ(batch.size(), 140'000u);
    RandomSource c(7);
    // ASSERT rather than EXPECT: the first mismatch ends the test instead of reporting up to
    // 140000 of them.
    for (std::size_t i = 0; i < batch.size(); ++i) ASSERT_EQ(batch[i], p.Draw(c)) << shape << i;
    // Equal names alone would not show that both paths used the same number of words. The next
    // word from each generator matches only if both stand at the same place in the stream.
    EXPECT_EQ(a(), c()) << shape;
  }
}

TEST(ApiTest, CapsAndBudgetsAtTheirEnds) {
  const Pattern p = Compiled("(a|b)(c|d|e)");
  // The pattern has 2 * 3 = 6 ways, and a cap that is too small yields cap + 1: cap 0 gives 1, cap
  // 5 gives 6. At UINT64_MAX that sum would wrap to 0, yet the answer must still be 6.
  EXPECT_EQ(p.CountWays(0), 1u);
  EXPECT_EQ(p.CountWays(5), 6u);
  EXPECT_EQ(p.CountWays(6), 6u);
  EXPECT_EQ(p.CountWays(UINT64_MAX), 6u);
  EXPECT_EQ(p.CountNames(0).bound, NameCount::Bound::kMoreThan);
  EXPECT_EQ(p.CountNames(UINT64_MAX).count, 6u);

  // The table budget may change how a name is drawn but not which names are possible, so draws at
  // no budget, at one and at the largest must all fall in the enumerated set.
  for (const std::size_t budget : {std::size_t{0}, std::size_t{1}, SIZE_MAX}) {
    for (const char* shape : kShapes) {
      Options o;
      o.table_budget = budget;
      const Pattern q = Compiled(shape, o);
      const std::set<std::string> all = AllNames(q);
      RandomSource gen(3);
      Batch batch;
      q.DrawBatch(2000, gen, batch);
      for (std::string_view name : batch)
        ASSERT_TRUE(all.count(std::string(name))) << shape << " " << budget << ": " << name;
    }
  }
}

TEST(ApiTest, EmptyAndHugeDictionaries) {
  const Dictionary empty;
  // Without entries s and v stand for themselves, and the trailing ! still capitalizes the result.
  EXPECT_EQ(Compiled("sv!", {.dictionary = &empty}).Draw(), "Sv");

  Dictionary huge;
  std::vector<std::string>& many = huge[U's'];
  for (int i = 0; i < 200'000; ++i) many.push_back(std::to_string(i));
  // L is either 2^18 letters x or nothing, so names in one batch differ in length by a quarter of
  // a megabyte.
  huge[U'L'] = {std::string(1 << 18, 'x'), ""};
  huge[U'e'] = {};  // stands for itself
  const Pattern p = Compiled("sLe", {.dictionary = &huge});
  RandomSource gen(9);
  Batch batch;
  p.DrawBatch(40, gen, batch);
  std::set<std::string> firsts;
  for (std::string_view name : batch) {
    ASSERT_TRUE(name.ends_with('e'));
    // A name is a number, perhaps the run of x, then e. With the e cut off, the first x ends the
    // number; if there is none, x is npos and substr takes the whole body.
    const std::string_view body = name.substr(0, name.size() - 1);
    const std::size_t x = body.find('x');
    const std::string_view number = body.substr(0, x);
    firsts.emplace(number);
    ASSERT_TRUE(x == std::string_view::npos || body.size() - x == (1u << 18)) << body.size();
    ASSERT_LT(std::stoi(std::string(number)), 200'000);
  }
  // Forty picks among 200000 numbers rarely repeat, so a count well below 40 would mean the picks
  // cover only a small part of the list.
  EXPECT_GT(firsts.size(), 35u);
}

// An index function that answers 1, 0, 1, ... and throws a Stop on the
// call numbered `throw_at` (from 0), once.
struct Stop {};
// The counter is shared, so copies of the function count together and the test can reset it from
// outside. It moves on even when the call throws, which is why the next call gets through. The
// final % n keeps the answer in range when there is only one choice.
IndexFunction ThrowingAt(std::shared_ptr<int> calls, int throw_at) {
  return [calls, throw_at](std::int64_t n) -> std::int64_t {
    if ((*calls)++ == throw_at) throw Stop{};
    return *calls % 2 % n;
  };
}

TEST(ApiTest, AThrowingIndexFunctionLeavesTheOutputAsItWas) {
  // Long texts make the output grow before the throw, and the wrappers
  // throw from inside a text they would rewrite. Each draw makes three
  // choices or more, so a throw at any of the first nine calls comes
  // within three draws.
  const std::string long_text(300, 'q');
  const std::string shapes[] = {"(a|b)(c|d)(e|f)", "!(a|b)~<(c|d)(" + long_text + "|f)>(e|g)",
                                "(" + long_text + "|b)(c|d)(ee|ff)"};
  const Pattern other = Compiled("BVCs");
  for (const std::string& shape : shapes) {
    for (int throw_at = 0; throw_at < 9; ++throw_at) {
      auto calls = std::make_shared<int>(0);
      Options o;
      o.collapse = true;
      o.index_function = ThrowingAt(calls, throw_at);
      const Pattern p = Compiled(shape, o);
      RandomSource gen(5);

      // Starts with text in it, so undoing a failed append must restore what was there and not
      // just clear the string.
      std::string out = "keep";
      bool thrown = false;
      for (int draw = 0; draw < 3 && !thrown; ++draw) {
        // Taken anew for each draw: names appended by earlier successful draws must stay, and only
        // the failing one is undone.
        const std::string before = out;
        try {
          p.AppendTo(out, gen);
        } catch (const Stop&) {
          thrown = true;
          EXPECT_EQ(out, before) << shape << " " << throw_at;
        }
      }
      EXPECT_TRUE(thrown) << shape << " " << throw_at;

      Batch batch;
      // These names come from a pattern without the throwing function. They give the batch
      // contents that the failed call below has to preserve.
      other.DrawBatch(2, gen, batch);
      const std::vector<std::string> two = Texts(batch);
      *calls = 0;
      // With the counter back at 0, three draws of at least three choices reach any throw_at up to
      // 8, so the throw can come after whole names of this call are finished. Those must go too.
      EXPECT_THROW(p.DrawBatch(3, gen, batch), Stop) << shape << " " << throw_at;
      EXPECT_EQ(Texts(batch), two) << shape << " " << throw_at;

      // Still usable: past the one throw, draws run to the end.
      p.DrawBatch(3, gen, batch);
      // DrawBatch appends: the two names kept from before plus three new ones.
      ASSERT_EQ(batch.size(), 5u);
      EXPECT_EQ(batch[0], two[0]);
    }
  }
}

// Generators that are not random: each draw must still end.
template <typename Word, Word kMin, Word kMax>
struct Constant {
  using result_type = Word;
  // Static and constexpr, as the standard's uniform random bit generator requirements demand of
  // min and max.
  static constexpr Word min() { return kMin; }
  static constexpr Word max() { return kMax; }
  Word value;
  Word operator()() { return value; }
};

// A draw that rejects a word and asks for another would loop forever here, because the next word
// is the same. The words used are the extremes of their ranges, and the names drawn must still be
// ones the pattern can make.
TEST(ApiTest, ConstantGeneratorsEndEveryDraw) {
  for (const char* shape : kShapes) {
    Options o;
    o.table_budget = 1 << 16;
    const Pattern p = Compiled(shape, o);
    const std::set<std::string> all = AllNames(p);
    Constant<std::uint64_t, 0, UINT64_MAX> zero{0}, top{UINT64_MAX};
    Constant<std::uint32_t, 0, UINT32_MAX> zero32{0};
    Constant<std::uint32_t, 1, 2147483646> odd_top{2147483646};  // a range of no power of two
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(all.count(p.Draw(zero))) << shape;
      ASSERT_TRUE(all.count(p.Draw(top))) << shape;
      ASSERT_TRUE(all.count(p.Draw(zero32))) << shape;
      ASSERT_TRUE(all.count(p.Draw(odd_top))) << shape;
      Batch batch;
      p.DrawBatch(50, zero, batch);
      // The generator has no state to advance, so every name in the batch must equal the first.
      for (std::string_view name : batch) ASSERT_EQ(name, batch[0]) << shape;
    }
  }
  // Every pick of a word of zeros is the first; of ones, the last.
  Constant<std::uint64_t, 0, UINT64_MAX> zero{0}, top{UINT64_MAX};
  EXPECT_EQ(Compiled("(a|b|c)(d|e)").Draw(zero), "ad");
  EXPECT_EQ(Compiled("(a|b|c)(d|e)").Draw(top), "ce");
  EXPECT_EQ(Compiled("(a|b|c)<(d|e)|f>").Draw(zero), "ad");
}

TEST(ApiTest, AMovedFromPatternIsThePatternItWas) {
  Options o;
  // Answers the last index for any n, so (a|b)(c|d) can only draw bd, whichever call is used and
  // whether or not a generator is passed.
  o.index_function = [](std::int64_t n) { return n - 1; };
  Pattern source = Compiled("(a|b)(c|d)", o);
  const Pattern moved = std::move(source);
  const Pattern& from = source;  // NOLINT: the point of the test
  EXPECT_TRUE(from.has_index_function());
  RandomSource gen;
  EXPECT_EQ(from.Draw(gen), "bd");
  EXPECT_EQ(from.Draw(), moved.Draw());
  std::string out;
  from.AppendTo(out, gen);
  Batch batch;
  from.DrawBatch(2, gen, batch);
  EXPECT_EQ(out, "bd");
  EXPECT_EQ(Texts(batch), (std::vector<std::string>{"bd", "bd"}));
  // Ten names are asked for but the index function can only ever produce one, so the call must
  // give up and return what it found.
  EXPECT_EQ(from.DistinctNames(10, gen), std::vector<std::string>{"bd"});
  // Counting and enumerating follow the pattern, not the index function: 2 * 2 = 4 ways although
  // draws only give bd.
  EXPECT_EQ(from.CountWays(100), 4u);
  EXPECT_EQ(from.CountNames(100).count, 4u);
  EXPECT_EQ(AllNames(from), AllNames(moved));

  Pattern assigned = Compiled("x");
  // Moves from source a second time; a pattern already moved from must still hand over a working
  // one.
  assigned = std::move(source);
  EXPECT_EQ(assigned.Draw(), "bd");
  const Pattern& same = assigned;
  assigned = same;  // self-assignment keeps it
  EXPECT_EQ(assigned.Draw(), "bd");
}

TEST(ApiTest, DrawWithoutAGeneratorDiffersBetweenThreads) {
  const Pattern p = Compiled("ssssss");
  // Sized before the threads start, because each thread holds a reference to its own element and a
  // reallocation would leave it dangling. The strings are read only after every join.
  std::vector<std::string> names(4);
  std::vector<std::thread> threads;
  for (std::string& n : names) {
    threads.emplace_back([&p, &n] {
      for (int i = 0; i < 8; ++i) n += p.Draw() + ' ';
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  EXPECT_NE(p.Draw(), p.Draw());  // one thread's generator goes on
}

TEST(ApiTest, DrawWithoutAGeneratorDrawsFromTheThreadsOwn) {
  const Pattern p = Compiled("ssssss");
  // The copy must be taken before p.Draw() runs, since that call advances the thread's own
  // generator.
  RandomSource copy = ThreadRandomSource();
  const std::string expected = p.Draw(copy);
  EXPECT_EQ(p.Draw(), expected);
  EXPECT_EQ(ThreadRandomSource().state(), copy.state());  // and went on from there
  EXPECT_NE(SystemSeed(), SystemSeed());
}

TEST(ApiTest, ABatchIsARangeWithItsPaddingWhenAskedFor) {
  static_assert(std::ranges::random_access_range<Batch>);
  static_assert(std::ranges::sized_range<Batch>);
  static_assert(std::is_same_v<std::ranges::range_value_t<Batch>, std::string_view>);
  const Pattern p = Compiled("!<s|~(ab|c)>v(ä|)");
  for (const std::size_t padding :
       {std::size_t{0}, std::size_t{16}, std::size_t{33}, std::size_t{5000}}) {
    Batch batch(padding);
    RandomSource gen(4);
    p.DrawBatch(37, gen, batch);
    // A second call on a filled batch, so the padding must also hold after the batch has grown to
    // 38 names.
    p.DrawBatch(1, gen, batch);
    std::size_t i = 0;
    for (std::string_view name : batch) {
      EXPECT_EQ(name, batch[i++]);
      // Out of bounds, AddressSanitizer stops here.
      volatile char last = padding > 0 ? name.data()[name.size() + padding - 1] : 0;
      (void)last;
    }
    EXPECT_EQ(i, batch.size());
    const auto it = batch.begin();
    EXPECT_EQ(it[5], batch[5]);
    EXPECT_EQ(*(it + 7), batch[7]);
    EXPECT_EQ(batch.end() - it, 38);
    EXPECT_LT(it, batch.end());
  }
}

TEST(ApiTest, ResultAndIndexFunctionAsAUserMeetsThem) {
  const Result<std::string> good = std::string("x");
  const Result<std::string> bad = Error(ErrorCode::kInvalidSplit, 1);
  EXPECT_EQ(good.value_or("y"), "x");
  EXPECT_EQ(bad.value_or("y"), "y");
  EXPECT_EQ(Result<std::string>(Error::GroupLeftOpen(0)).value_or("z"), "z");
  // Goes from error to value and back, so assignment has to switch which of the two is held in
  // both directions.
  Result<std::string> changing = bad;
  changing = good;
  EXPECT_EQ(*changing, "x");
  changing = bad;
  EXPECT_EQ(changing.error(), bad.error());

  // Empty callables make no index function, as they make an empty
  // std::function; a mutable one keeps its state, and copies their own.
  std::int64_t (*null)(std::int64_t) = nullptr;
  EXPECT_FALSE(Compiled("(a|b)", {.index_function = null}).has_index_function());
  EXPECT_FALSE(Compiled("(a|b)", {.index_function = std::function<std::int64_t(std::int64_t)>()})
                   .has_index_function());
  IndexFunction counting = [i = std::int64_t{0}](std::int64_t) mutable { return i++; };
  // Copied before the first call, so its own counter still stands at 0 after the original has
  // counted to 2.
  IndexFunction copy = counting;
  EXPECT_EQ(counting(9), 0);
  EXPECT_EQ(counting(9), 1);
  EXPECT_EQ(copy(9), 0);
  // The counter arrives at 2 and answers 2, 3, 4. With three choices these pick c, a, b, so
  // answers past the end wrap around.
  const Pattern p = Compiled("(a|b|c)", {.index_function = std::move(counting)});
  std::string three = p.Draw();
  three += p.Draw();
  three += p.Draw();
  EXPECT_EQ(three, "cab");
  EXPECT_TRUE(counting == nullptr);  // NOLINT: moved from, it holds nothing
}

TEST(ApiTest, AVisitorMayBeAFunctionOrAStdFunctionAndStopsTheWalk) {
  const Pattern p = Compiled("(a|b|c|d)");
  std::vector<std::string> visited;
  // The visitor is a plain function and cannot capture, so it reaches this local vector through
  // the global.
  g_visited = &visited;
  NameCount n = p.ForEachName(CountOptions{}, KeepTwo);
  EXPECT_EQ(visited, (std::vector<std::string>{"a", "b"}));
  // The name on which the visitor said stop is included in the count, and the bound is only a
  // lower one because the walk did not finish.
  EXPECT_EQ(n.count, 2u);
  EXPECT_EQ(n.bound, NameCount::Bound::kAtLeast);
  std::vector<std::string> all;
  const std::function<void(std::string_view)> keep = [&all](std::string_view s) {
    all.emplace_back(s);
  };
  // A cap equal to the number of ways is enough for a full walk.
  EXPECT_TRUE(p.ForEachWay(4, keep));
  EXPECT_EQ(all, (std::vector<std::string>{"a", "b", "c", "d"}));
  n = p.ForEachName(CountOptions{}, [](std::string_view) { return true; });
  EXPECT_EQ(n.count, 4u);
  EXPECT_EQ(n.bound, NameCount::Bound::kExact);
}

}  // namespace
}  // namespace skelwy

namespace skelwy {
namespace {

TEST(ApiTest, AGeneratorsSavedStateContinuesItsStream) {
  RandomSource gen(2024);
  (void)gen();
  const std::string saved = gen.SaveState();
  ASSERT_EQ(saved.size(), 64u);
  // Drawn after the save, so these are the words a restored generator has to produce next.
  const std::uint64_t next[2] = {gen(), gen()};

  RandomSource other(7);
  ASSERT_TRUE(other.RestoreState(saved));
  EXPECT_EQ(other.SaveState(), saved);
  EXPECT_EQ(other(), next[0]);
  EXPECT_EQ(other(), next[1]);
  RandomSource copy;
  ASSERT_TRUE(copy.set_state(RandomSource(2024).state()));
  EXPECT_EQ(copy.state(), RandomSource(2024).state());

  // The text is the one format of every binding: splitmix64's first word
  // from seed 0 leads the state of RandomSource(0).
  EXPECT_EQ(RandomSource(0).SaveState().substr(0, 16), "e220a8397b1dcdaf");

  const std::string zero(64, '0');
  // Wrong lengths first, then texts of the right length with wrong content: all zeros, an
  // upper-case digit, a letter beyond f, a leading space.
  for (const std::string& bad :
       {std::string(), saved.substr(1), saved + "0", zero, "E" + saved.substr(1),
        "g" + saved.substr(1), " " + saved.substr(1)}) {
    RandomSource kept(5);
    EXPECT_FALSE(kept.RestoreState(bad)) << bad;
    // A refused restore must leave the generator exactly as it was seeded, not partly overwritten.
    EXPECT_EQ(kept.state(), RandomSource(5).state()) << bad;
  }
  RandomSource kept(5);
  EXPECT_FALSE(kept.set_state(RandomSource::State{}));
  EXPECT_EQ(kept.state(), RandomSource(5).state());
}

TEST(ApiTest, ATemplateByNameIsWhatTheCommandLineCompiles) {
  for (const Template& t : Templates()) {
    const Result<Pattern> named = Pattern::FromTemplate(t.name);
    ASSERT_TRUE(named.ok()) << t.name;
    const Pattern compiled = Compiled(t.pattern, {.collapse = true});
    RandomSource a(2024), b(2024);
    // Separate generators from one seed, so equal lists mean that both patterns draw alike, not
    // just that they accept the same names.
    EXPECT_EQ(named->DistinctNames(50, a), compiled.DistinctNames(50, b)) << t.name;
  }
  // Lookup is exact: neither case nor surrounding spaces are forgiven.
  for (const char* unknown : {"", "middleearth", " MiddleEarth", "MiddleEarth "}) {
    const Result<Pattern> p = Pattern::FromTemplate(unknown);
    ASSERT_FALSE(p.ok()) << unknown;
    EXPECT_EQ(p.error().Text(), "unknown template");
  }
}

TEST(ApiTest, ErrorsAboutADictionaryKeyNameIt) {
  const struct {
    Error error;
    const char* text;
  } cases[] = {
      {Error::ForLetter(ErrorCode::kInvalidLetter, U'<'), "invalid letter U+003C"},
      {Error::ForLetter(ErrorCode::kInvalidLetter, 0x110000), "invalid letter U+110000"},
      {Error::ForLetter(ErrorCode::kInvalidText, U's'), "invalid text for letter U+0073"},
      {Error::ForLetter(ErrorCode::kInvalidLetter, 0), "invalid letter U+0000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.Text(), c.text);
    // Holds for letter 0 as well, so having a letter cannot be judged by the value being nonzero.
    EXPECT_TRUE(c.error.has_letter());
    EXPECT_FALSE(c.error.has_position());
  }
  EXPECT_EQ(cases[0].error.letter(), U'<');
  EXPECT_FALSE(Error(ErrorCode::kInvalidSplit, 1).has_letter());
}

TEST(ApiTest, AnInterruptStopsCountingAndVisiting) {
  const Pattern p = Compiled("ssss");
  struct Polls {
    int asked = 0;
    int stop_at;
  };
  const auto check = [](void* context) {
    Polls& polls = *static_cast<Polls*>(context);
    // Counts the poll before comparing, so stop_at 1 stops at the very first poll. Having no
    // captures, the lambda can only reach its counter through the context pointer.
    return ++polls.asked >= polls.stop_at;
  };

  Polls never{0, 1 << 30};
  CountOptions limits;
  limits.interrupt = {check, &never};
  const NameCount polled = p.CountNames(limits);
  const NameCount plain = p.CountNames(CountOptions{});
  EXPECT_GT(never.asked, 1);  // polled more than once on the way
  EXPECT_LE(never.asked, static_cast<int>(plain.work / (1 << 16) + 2));  // "about every 2^16"
  EXPECT_EQ(polled.count, plain.count);
  // Polling must not change the result or be charged as work.
  EXPECT_EQ(polled.work, plain.work);
  EXPECT_FALSE(polled.interrupted);

  for (int stop_at : {1, 3}) {
    Polls polls{0, stop_at};
    limits.interrupt = {check, &polls};
    const NameCount names = p.CountNames(limits);
    EXPECT_TRUE(names.interrupted);
    EXPECT_EQ(names.bound, NameCount::Bound::kAtLeast);
    EXPECT_LT(names.work, plain.work);
    // Once the interrupt has said stop it is not asked again.
    EXPECT_EQ(polls.asked, stop_at);
    // limits still points at this struct, so the counter has to be reset before the second walk.
    polls.asked = 0;
    int visited = 0;
    // The visitor always asks to go on, so only the interrupt can end this walk, and the count
    // must match the ways actually handed out.
    const NameCount ways = p.ForEachWay(limits, [&](std::string_view) { return ++visited, true; });
    EXPECT_TRUE(ways.interrupted);
    EXPECT_EQ(ways.count, static_cast<std::uint64_t>(visited));
  }

  limits.interrupt = {[](void*) -> bool { throw std::runtime_error("stop"); }, nullptr};
  // An exception from the interrupt passes through the count to the caller.
  EXPECT_THROW((void)p.CountNames(limits), std::runtime_error);
}

}  // namespace
}  // namespace skelwy
