#include "app/generate.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pattern/enumerate.h"
#include "pattern/stringers/walker.h"
#include "skelwy/compile.h"

namespace skelwy::app {
namespace {

// Enumerating takes about one walk of the tree per way through it, so it
// pays only when the ways are few next to the draws; the ways are capped so
// that the set it fills stays small.
constexpr std::int64_t kDrawsPerWay = 16;
constexpr std::uint64_t kMaxWays = std::uint64_t{1} << 22;
// Pattern bytes a draw may walk for about the cost of one enumeration step.
constexpr std::uint64_t kBytesPerStep = 64;

// Draws are made in batches: each name's table slot is requested as soon as
// it is drawn, and looked up a batch later, so that a large set's cache
// misses overlap with the drawing.
constexpr std::int64_t kBatch = 32;

// Large batches are drawn in chunks. Each chunk draws from a source of its
// own, seeded from one number of the process-wide source and the chunk's
// index, so the names depend neither on how many threads draw them nor on
// which thread draws which chunk. Worker threads draw and hash chunks ahead
// while this thread files the names in the set, which is the larger part of
// the work; and the set needs its names in order, from one thread.
constexpr std::int64_t kChunk = 4096;
constexpr std::int64_t kChunkedFrom = std::int64_t{1} << 18;
static_assert(kChunk <= 65536, "a chunk's names are indexed in 16 bits");
// More threads than these only wait for memory.
constexpr unsigned kMaxFillers = 6;
constexpr unsigned kMaxDrawers = 4;

}  // namespace

NameList::NameList(NameSet set) {
  std::vector<NameSet> sets;
  sets.push_back(std::move(set));
  *this = NameList(std::move(sets));
}

NameList::NameList(std::vector<NameSet> shards) : shards_(std::move(shards)) {
  starts_.push_back(0);
  for (NameSet& set : shards_) {
    set.Seal();
    set.ForEach([&](std::uint64_t at) { longest_ = std::max(longest_, set.At(at).size()); });
    starts_.push_back(starts_.back() + set.size());
  }
}

namespace {

// One batch of draws: the names back to back, where each ends, their keys.
struct Batch {
  internal::TextBuffer buf;
  std::size_t ends[kBatch + 1] = {};
  NameSet::Key keys[kBatch];
  std::size_t size = 0;

  std::string_view name(std::size_t k) const {
    return std::string_view(buf.data() + ends[k], ends[k + 1] - ends[k]);
  }
  void Draw(const internal::Plan& plan, std::size_t n, const NameSet& set) {
    size = n;
    buf.clear();
    plan.Draw(buf, n, ends + 1);
    for (std::size_t k = 0; k < n; ++k) {
      // The buffer's slack, or the next name, pads this one.
      keys[k] = NameSet::KeyOfPadded(name(k));
      set.Prefetch(keys[k]);
    }
  }
};

}  // namespace

namespace {

// A large batch's names are spread over shards of the set by their hash,
// each shard filled by one thread, while other threads draw the chunks.
// Every chunk is drawn once, and each shard takes its names from every chunk
// in order, so each shard's names, and the whole set, are what one thread
// drawing and filing the chunks in order would leave.
class ChunkedDraw {
 public:
  struct Chunk {
    internal::TextBuffer buf;
    std::vector<std::size_t> ends = std::vector<std::size_t>(kChunk + 1);
    std::vector<NameSet::Key> keys = std::vector<NameSet::Key>(kChunk);
    // The names' indices grouped by shard: shard s has order[begin[s],
    // begin[s + 1]), in the order drawn.
    std::vector<std::uint16_t> order = std::vector<std::uint16_t>(kChunk);
    std::vector<std::size_t> begin;
    std::int64_t index = -1;  // the chunk it holds, once drawn
    unsigned done = 0;        // the shards that have taken their names from it
    bool free = true;

    std::string_view name(std::size_t k) const {
      return std::string_view(buf.data() + ends[k], ends[k + 1] - ends[k]);
    }
  };

  ChunkedDraw(const internal::Plan& plan, std::int64_t count, unsigned shards)
      : plan_(plan),
        count_(count),
        chunks_((count - 1) / kChunk + 1),
        base_(internal::default_source.Next()),
        sets_(shards) {}
  ChunkedDraw(const ChunkedDraw&) = delete;
  ChunkedDraw& operator=(const ChunkedDraw&) = delete;
  ~ChunkedDraw() { Stop(); }

  /// Draws the batch with `drawers` threads drawing and the shards filled by
  /// this thread and up to shards - 1 more; where a thread cannot be had,
  /// this one does its part.
  std::vector<NameSet> Run(unsigned drawers) {
    slots_ = std::vector<Chunk>(2 * (drawers + sets_.size()));
    for (Chunk& slot : slots_) slot.begin.resize(sets_.size() + 1);
    std::vector<unsigned> mine{0};
    for (unsigned s = 1; s < sets_.size(); ++s) {
      if (!Start([this, s] { Fill({s}, false); })) mine.push_back(s);
    }
    for (unsigned d = 0; d < drawers; ++d) {
      if (Start([this] { Draw(); })) ++drawers_;
    }
    Fill(mine, drawers_ == 0);
    // Every thread ends by itself once the last chunk is done, or at once
    // when one has failed.
    Join();
    if (error_ != nullptr) std::rethrow_exception(error_);
    return std::move(sets_);
  }

 private:
  // Starts a thread that runs `body`; false when none can be had.
  bool Start(std::function<void()> body) {
    bodies_.push_back(std::make_unique<std::function<void()>>([this, body = std::move(body)] {
      try {
        body();
      } catch (...) {
        Fail();
      }
    }));
    // The threads never nest deeply; a small stack keeps the address space
    // they reserve small.
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setstacksize(&attr, kThreadStack);
    pthread_t thread;
    const int err = pthread_create(
        &thread, &attr,
        [](void* body) -> void* {
          (*static_cast<std::function<void()>*>(body))();
          return nullptr;
        },
        bodies_.back().get());
    pthread_attr_destroy(&attr);
    if (err != 0) {
      bodies_.pop_back();
      return false;
    }
    threads_.push_back(thread);
    return true;
  }

  void Fail() {
    {
      const std::lock_guard<std::mutex> lock(mu_);
      if (error_ == nullptr) error_ = std::current_exception();
      stop_ = true;
    }
    drawn_.notify_all();
    freed_.notify_all();
  }

  void Stop() {
    {
      const std::lock_guard<std::mutex> lock(mu_);
      stop_ = true;
    }
    drawn_.notify_all();
    freed_.notify_all();
    Join();
  }

  void Join() {
    for (const pthread_t t : threads_) pthread_join(t, nullptr);
    threads_.clear();
  }

  Chunk& SlotOf(std::int64_t c) { return slots_[static_cast<std::size_t>(c) % slots_.size()]; }

  // Takes the next chunk to draw and waits for its slot; false when there is
  // none left or the batch stops.
  bool Take(std::int64_t& c) {
    std::unique_lock<std::mutex> lock(mu_);
    freed_.wait(lock, [&] { return stop_ || next_ >= chunks_ || SlotOf(next_).free; });
    if (stop_ || next_ >= chunks_) return false;
    c = next_++;
    SlotOf(c).free = false;
    return true;
  }

  void DrawChunk(std::int64_t c, Chunk& slot) const {
    RandomSource source(base_ + static_cast<std::uint64_t>(c));
    const auto n = static_cast<std::size_t>(std::min(kChunk, count_ - c * kChunk));
    slot.buf.clear();
    plan_.Draw(slot.buf, n, slot.ends.data() + 1, source);
    const std::size_t shards = sets_.size();
    std::fill(slot.begin.begin(), slot.begin.end(), 0);
    for (std::size_t k = 0; k < n; ++k) {
      // The buffer's slack, or the next name, pads this one.
      slot.keys[k] = NameSet::KeyOfPadded(slot.name(k));
      ++slot.begin[ShardOf(slot.keys[k], shards) + 1];
    }
    for (std::size_t s = 0; s < shards; ++s) slot.begin[s + 1] += slot.begin[s];
    std::size_t at[kMaxShards];
    std::copy(slot.begin.begin(), slot.begin.end() - 1, at);
    for (std::size_t k = 0; k < n; ++k) {
      slot.order[at[ShardOf(slot.keys[k], shards)]++] = static_cast<std::uint16_t>(k);
    }
  }

  // The high bits choose the shard; a shard's table places by the low ones.
  static std::size_t ShardOf(const NameSet::Key& key, std::size_t shards) {
    return static_cast<std::size_t>(((key.hash >> 32) * shards) >> 32);
  }

  void Publish(std::int64_t c, Chunk& slot) {
    {
      const std::lock_guard<std::mutex> lock(mu_);
      slot.index = c;
      slot.done = 0;
    }
    drawn_.notify_all();
  }

  void Draw() {
    std::int64_t c;
    while (Take(c)) {
      Chunk& slot = SlotOf(c);
      DrawChunk(c, slot);
      Publish(c, slot);
    }
  }

  // Files the names of the shards `shards` from every chunk, in order;
  // draws each chunk first when `draw`.
  void Fill(const std::vector<unsigned>& shards, bool draw) {
    for (std::int64_t c = 0; c < chunks_; ++c) {
      if (draw) {
        std::int64_t taken;
        if (!Take(taken)) return;
        DrawChunk(taken, SlotOf(taken));
        Publish(taken, SlotOf(taken));
      }
      Chunk& slot = SlotOf(c);
      {
        std::unique_lock<std::mutex> lock(mu_);
        drawn_.wait(lock, [&] { return stop_ || slot.index == c; });
        if (slot.index != c) return;
      }
      for (const unsigned s : shards) {
        NameSet& set = sets_[s];
        const std::uint16_t* const first = slot.order.data() + slot.begin[s];
        const std::size_t n = slot.begin[s + 1] - slot.begin[s];
        // A name's table slot is requested a little before it is looked
        // up, so that a large set's cache misses overlap.
        constexpr std::size_t kAhead = 32;
        for (std::size_t k = 0; k < std::min(kAhead, n); ++k) set.Prefetch(slot.keys[first[k]]);
        for (std::size_t k = 0; k < n; ++k) {
          if (k + kAhead < n) set.Prefetch(slot.keys[first[k + kAhead]]);
          set.Insert(slot.name(first[k]), slot.keys[first[k]]);
        }
      }
      bool freed;
      {
        const std::lock_guard<std::mutex> lock(mu_);
        slot.done += static_cast<unsigned>(shards.size());
        freed = slot.done == sets_.size();
        if (freed) slot.free = true;
      }
      if (freed) freed_.notify_all();
    }
  }

 public:
  static constexpr std::size_t kMaxShards = 8;

 private:
  const internal::Plan& plan_;
  const std::int64_t count_;
  const std::int64_t chunks_;
  const std::uint64_t base_;
  std::vector<NameSet> sets_;
  std::vector<Chunk> slots_;
  static constexpr std::size_t kThreadStack = std::size_t{256} << 10;
  std::vector<std::unique_ptr<std::function<void()>>> bodies_;
  std::vector<pthread_t> threads_;
  unsigned drawers_ = 0;
  std::mutex mu_;
  std::condition_variable drawn_;  // a chunk was drawn, or the batch stops
  std::condition_variable freed_;  // a slot was freed, or the batch stops
  std::int64_t next_ = 0;          // the next chunk to draw
  bool stop_ = false;
  std::exception_ptr error_;
};

// The threads this process may run on.
unsigned Cores() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int n = sched_getaffinity(0, sizeof cpus, &cpus) == 0
                    ? CPU_COUNT(&cpus)
                    : static_cast<int>(std::thread::hardware_concurrency());
  return n > 0 ? static_cast<unsigned>(n) : 1;
}

}  // namespace

NameList DrawDistinct(const Stringer& tree, std::int64_t count, std::size_t all) {
  if (count < kChunkedFrom) return DrawDistinct(tree, count, all, Threads{});
  // Filing names costs about twice what drawing them does: of the cores,
  // two thirds fill shards and the rest draw, up to where memory rather
  // than the cores sets the pace.
  const unsigned cores = Cores();
  const unsigned shards = std::min(kMaxFillers, std::max(1U, cores * 2 / 3));
  const unsigned drawers = std::min(kMaxDrawers, cores - std::min(cores, shards));
  return DrawDistinct(tree, count, all, {shards, drawers});
}

NameList DrawDistinct(const Stringer& tree, std::int64_t count, std::size_t all, Threads threads) {
  if (count <= 0) return NameList();
  const internal::Plan plan(tree, static_cast<std::uint64_t>(count));
  // Where the whole set is known, the draws stop once the set holds it,
  // which one set tells at once.
  if (count >= kChunkedFrom && plan.own_only() && all == std::numeric_limits<std::size_t>::max()) {
    const unsigned shards =
        std::clamp(threads.shards, 1U, static_cast<unsigned>(ChunkedDraw::kMaxShards));
    return NameList(ChunkedDraw(plan, count, shards).Run(threads.drawers));
  }
  NameSet set;
  // Each batch is looked up while the next one is drawn, so that its table
  // slots have long arrived.
  Batch batches[2];
  std::int64_t left = count;
  const auto next = [&left] {
    const std::int64_t n = std::min(left, kBatch);
    left -= n;
    return static_cast<std::size_t>(n);
  };
  batches[0].Draw(plan, next(), set);
  for (int b = 0;; b ^= 1) {
    Batch& ready = batches[b];
    if (left > 0) batches[b ^ 1].Draw(plan, next(), set);
    for (std::size_t k = 0; k < ready.size; ++k) {
      set.Insert(ready.name(k), ready.keys[k]);
      if (set.size() >= all) return NameList(std::move(set));
    }
    if (left == 0 && batches[b ^ 1].size == 0) return NameList(std::move(set));
    ready.size = 0;
  }
}

std::size_t CountDistinct(const Stringer& tree, std::int64_t count, std::size_t pattern_bytes) {
  if (count / kDrawsPerWay == 0) return 0;
  auto limit = std::min(static_cast<std::uint64_t>(count / kDrawsPerWay), kMaxWays);
  // One way's walk can be as long as the tree, which the pattern's length
  // bounds: a deep pattern with few ways would otherwise cost far more to
  // enumerate than its draws.
  const std::uint64_t per_walk = std::max<std::uint64_t>(1, pattern_bytes / kBytesPerStep);
  limit = std::min(limit, static_cast<std::uint64_t>(count) / per_walk);
  if (limit == 0) return 0;
  NameSet names;
  const bool known = internal::EnumerateTexts(
      tree, limit, [&names](std::string_view text) { names.Insert(text); });
  return known ? names.size() : 0;
}

Result<NameList> Generate(std::int64_t count, std::string_view code) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  DefaultSource().Seed(static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));

  Result<StringerPtr> tree = Compile(code, {Collapse(true)});
  if (!tree.ok()) return {{}, Error::WithContext("could not compile QX code", tree.error)};
  // When every name the tree can yield is known to be few, drawing stops
  // once the set holds them all: later draws could add nothing.
  std::size_t all = CountDistinct(*tree.value, count, code.size());
  if (all == 0) all = std::numeric_limits<std::size_t>::max();
  NameList names = DrawDistinct(*tree.value, count, all);
  // The tree lives as long as the process, which runs one batch: tearing
  // down a large tree would be work for nothing at the end of the run. A
  // later batch replaces it.
  static StringerPtr* const batch_tree = new StringerPtr;
  *batch_tree = std::move(tree.value);
  return {std::move(names), {}};
}

}  // namespace skelwy::app
