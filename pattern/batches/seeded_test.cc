// Seeded batches: the same names on any number of threads, made of the
// chunks' streams in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "pattern/batches/streams.h"
#include "skelwy/pattern.h"
#include "skelwy/templates.h"
#include "testing/compiled.h"

namespace skelwy {
namespace {

constexpr std::size_t kChunk = BatchOptions::kChunkDraws;

std::vector<std::string> Names(const Batch& b) { return {b.begin(), b.end()}; }

BatchOptions OnThreads(unsigned threads) {
  BatchOptions o;
  o.threads = threads;
  return o;
}

// What a seeded batch must be: each chunk drawn with its own generator, the
// one before it jumped, one after another.
std::vector<std::string> ChunkByChunk(const Pattern& p, std::size_t count, std::uint64_t seed) {
  Batch out;
  internal::ChunkStreams streams(seed);
  for (std::size_t done = 0; done < count; done += kChunk) {
    RandomSource gen = streams.Next();
    p.DrawBatch(std::min(kChunk, count - done), gen, out);
  }
  return Names(out);
}

std::vector<std::string> FirstOccurrences(const std::vector<std::string>& all) {
  std::unordered_set<std::string> seen;
  std::vector<std::string> out;
  for (const std::string& n : all) {
    if (seen.insert(n).second) out.push_back(n);
  }
  return out;
}

TEST(StreamsTest, AJumpCommutesWithAStepAndLeavesTheStream) {
  // The jump is a polynomial in the generator's step, so stepping then
  // jumping is jumping then stepping; and its words are not the stream's.
  RandomSource a(5), b(5);
  (void)a();
  RandomSource jumped_then_stepped, stepped_then_jumped;
  jumped_then_stepped.set_state(internal::Jumped(b.state()));
  (void)jumped_then_stepped();
  stepped_then_jumped.set_state(internal::Jumped(a.state()));
  EXPECT_EQ(jumped_then_stepped.state(), stepped_then_jumped.state());
  RandomSource plain(5), far;
  far.set_state(internal::Jumped(plain.state()));
  std::unordered_set<std::uint64_t> words;
  for (int i = 0; i < 1000; ++i) words.insert(plain());
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(words.count(far()), 0u);
}

TEST(SeededBatchTest, TheNamesDependOnTheSeedAndCountNeverOnTheThreads) {
  struct Case {
    std::string pattern;
    std::size_t count;
  };
  const std::string bvcs = "BVCs";
  const Case cases[] = {
      {bvcs, 1},
      {bvcs, kChunk},             // one chunk: no thread
      {bvcs, kChunk + 1},         // a second chunk of one draw
      {bvcs, 5 * kChunk + 1234},  // more chunks than some of the thread counts
      {std::string(FindTemplate("MiddleEarth")->pattern), 3 * kChunk + 7},  // not one run
      {"!<s|v>~(ab|ß)", 2 * kChunk + 3},  // wrappers, text outside ASCII
      {"ss<ss|sssss|(abcdefghijklmnop)>",
       2 * kChunk + 5},  // names of 16 bytes and more among short ones
  };
  for (const Case& c : cases) {
    const Pattern p = testing::Compiled(c.pattern, {.collapse = true});
    const std::vector<std::string> want = ChunkByChunk(p, c.count, 42);
    ASSERT_EQ(want.size(), c.count);
    const std::vector<std::string> distinct = FirstOccurrences(want);
    for (const unsigned threads : {1u, 2u, 3u, 8u, 15u, 0u}) {
      const BatchOptions o = OnThreads(threads);
      Batch out;
      const Result<std::size_t> drawn = p.TryDrawBatch(c.count, 42, out, o);
      ASSERT_TRUE(drawn.ok());
      EXPECT_EQ(*drawn, c.count);
      EXPECT_EQ(Names(out), want) << c.pattern << " " << c.count << " " << threads;
      EXPECT_EQ(p.DistinctNames(static_cast<std::int64_t>(c.count), 42, o), distinct)
          << c.pattern << " " << c.count << " " << threads;
    }
    // Within one chunk, the names RandomSource(seed) gives the other calls.
    if (c.count <= kChunk) {
      RandomSource gen(42);
      EXPECT_EQ(p.DistinctNames(static_cast<std::int64_t>(c.count), gen),
                p.DistinctNames(static_cast<std::int64_t>(c.count), 42, {}));
    }
  }
}

TEST(SeededBatchTest, AppendsAfterWhatTheBatchHolds) {
  const Pattern p = testing::Compiled("BVCs", {.collapse = true});
  Batch out(16);
  RandomSource gen(1);
  p.DrawBatch(3, gen, out);
  const std::vector<std::string> before = Names(out);
  p.DrawBatch(3 * kChunk, 7, out, OnThreads(4));
  std::vector<std::string> want = before;
  for (const std::string& n : ChunkByChunk(p, 3 * kChunk, 7)) want.push_back(n);
  EXPECT_EQ(Names(out), want);
}

TEST(SeededBatchTest, TheWorkLimitEndsTheBatchWhereTheStreamDoes) {
  // A costly draw now and then: the batch ends before the first of them in
  // the stream, however many threads drew chunks after it.
  std::string costly = "<x|y|z|w|v|s|(a|b)";
  for (int i = 0; i < 200; ++i) costly += "(!\u00DF";
  costly += std::string(200, ')') + ">";
  Options o;
  o.draw_work_limit = 8000;
  o.table_budget = 0;
  const Pattern p = *Pattern::Compile(costly, o);
  const std::size_t count = 4 * kChunk;
  // The stream chunk by chunk, up to the first draw past the limit.
  Batch stream;
  internal::ChunkStreams streams(3);
  for (std::size_t done = 0; done < count; done += kChunk) {
    RandomSource gen = streams.Next();
    if (!p.TryDrawBatch(kChunk, gen, stream).ok()) break;
  }
  const std::vector<std::string> before = Names(stream);
  ASSERT_LT(before.size(), count);
  ASSERT_GT(before.size(), 0u);
  for (const unsigned threads : {1u, 3u, 8u}) {
    Batch out;
    const Result<std::size_t> drawn = p.TryDrawBatch(count, 3, out, OnThreads(threads));
    ASSERT_FALSE(drawn.ok());
    EXPECT_EQ(drawn.error().code(), ErrorCode::kWorkLimit);
    EXPECT_EQ(Names(out), before) << threads;
    const Result<std::vector<std::string>> d =
        p.TryDistinctNames(static_cast<std::int64_t>(count), 3, OnThreads(threads));
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(p.DistinctNames(static_cast<std::int64_t>(count), 3, OnThreads(threads)),
              FirstOccurrences(before))
        << threads;
  }
}

TEST(SeededBatchTest, AnInterruptStopsBetweenChunksAndItsThrowLeavesTheBatch) {
  const Pattern p = testing::Compiled("BVCs", {.collapse = true});
  struct Asked {
    int calls = 0;
    int stop_at = 0;
    bool throws = false;
  };
  const auto check = [](void* context) {
    Asked& a = *static_cast<Asked*>(context);
    if (++a.calls < a.stop_at) return false;
    if (a.throws) throw std::runtime_error("stop");
    return true;
  };
  for (const unsigned threads : {1u, 4u}) {
    // Stopped at once: nothing drawn.
    Asked now{.stop_at = 1};
    Batch out;
    EXPECT_EQ(*p.TryDrawBatch(10 * kChunk, 5, out, {threads, {check, &now}}), 0u);
    EXPECT_TRUE(p.DistinctNames(10 * kChunk, 5, {threads, {check, &now}}).empty());
    // Stopped later: a prefix of whole chunks, shorter than the batch.
    Asked later{.stop_at = 2};
    p.DrawBatch(10 * kChunk, 5, out, {threads, {check, &later}});
    const std::vector<std::string> all = ChunkByChunk(p, 10 * kChunk, 5);
    ASSERT_GT(out.size(), 0u);
    ASSERT_LT(out.size(), all.size());
    EXPECT_EQ(out.size() % kChunk, 0u);
    EXPECT_EQ(Names(out), std::vector<std::string>(all.begin(), all.begin() + out.size()));
    // And the distinct names of such a prefix, in the order first drawn
    // (asked twice before its first chunk).
    Asked distinct_later{.stop_at = 4};
    const std::vector<std::string> distinct =
        p.DistinctNames(10 * kChunk, 5, {threads, {check, &distinct_later}});
    bool a_prefix = false;
    for (std::size_t chunks = 1; chunks < 10 && !a_prefix; ++chunks) {
      a_prefix =
          distinct == FirstOccurrences(std::vector<std::string>(
                          all.begin(), all.begin() + static_cast<std::ptrdiff_t>(chunks * kChunk)));
    }
    EXPECT_TRUE(a_prefix) << threads << ": " << distinct.size() << " names";
    // A throw passes out and leaves the batch as it was.
    Asked throws{.stop_at = 2, .throws = true};
    const std::vector<std::string> kept = Names(out);
    EXPECT_THROW(p.DrawBatch(10 * kChunk, 5, out, {threads, {check, &throws}}), std::runtime_error);
    EXPECT_EQ(Names(out), kept);
  }
}

}  // namespace
}  // namespace skelwy
