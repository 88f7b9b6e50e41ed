// Seeded batches: the draws cut into chunks on streams derived from the
// seed (streams.h), drawn on several threads and put together in the
// chunks' order, so that the names never depend on the number of threads.
#include "pattern/batches/seeded.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pattern/batches/streams.h"
#include "pattern/names/draw_distinct.h"
#include "pattern/names/first_drawn.h"
#include "pattern/names/name_set.h"
#include "pattern/pattern_impl.h"
#include "skelwy/pattern.h"

// WebAssembly without shared memory has no threads: every chunk is then
// drawn on the calling thread, which gives the same names.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SKELWY_THREADS 0
#else
#define SKELWY_THREADS 1
#include <latch>
#include <thread>
#endif

namespace skelwy {
namespace {

constexpr std::size_t kChunk = BatchOptions::kChunkDraws;

// The threads a batch of `chunks` chunks runs on: at most one a chunk, and
// one alone where the engine has no threads or the pattern's index
// function must be asked in order.
unsigned ThreadsFor(unsigned asked, std::size_t chunks, bool index) {
#if SKELWY_THREADS
  if (index || chunks <= 1) return 1;
  unsigned threads = asked != 0 ? asked : std::thread::hardware_concurrency();
  if (threads == 0) threads = 1;
  return static_cast<unsigned>(std::min<std::size_t>(threads, chunks));
#else
  (void)asked;
  (void)chunks;
  (void)index;
  return 1;
#endif
}

#if SKELWY_THREADS
// A barrier that spins a while before it sleeps: a round of chunks takes a
// few milliseconds, and on a virtual machine waking a sleeping thread can
// take about one, which std::barrier's short spin leaves it to pay every
// round.
class SpinBarrier {
 public:
  explicit SpinBarrier(unsigned threads) : threads_(threads) {}
  void arrive_and_wait() {
    const std::uint32_t round = round_.load(std::memory_order_acquire);
    if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == threads_) {
      arrived_.store(0, std::memory_order_relaxed);
      round_.store(round + 1, std::memory_order_release);
      round_.notify_all();
      return;
    }
    for (int i = 0; i < kSpins; ++i) {
      if (round_.load(std::memory_order_acquire) != round) return;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    while (round_.load(std::memory_order_acquire) == round) {
      round_.wait(round, std::memory_order_acquire);
    }
  }

 private:
  static constexpr int kSpins = 1 << 15;
  const unsigned threads_;
  std::atomic<unsigned> arrived_{0};
  std::atomic<std::uint32_t> round_{0};
};
#endif

// Runs body(w, sync) for w in [0, threads) at once, the calling thread as
// w = 0, with a barrier for them all; fewer when a thread cannot start.
// Each body must arrive at the barrier as often as the others. What a
// body throws is kept, the first of them, and thrown here once all end.
class Crew {
 public:
  // The first exception of any body, kept for the caller.
  void Keep(std::exception_ptr e) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!error_) error_ = std::move(e);
    failed_.store(true, std::memory_order_relaxed);
  }
  bool failed() const { return failed_.load(std::memory_order_relaxed); }

  // Runs the bodies; returns how many ran. Rethrows a kept exception.
  template <typename Body>
  unsigned Run(unsigned threads, Body&& body) {
#if SKELWY_THREADS
    unsigned started = 1;
    std::optional<SpinBarrier> sync;
    std::latch go(1);
    std::vector<std::thread> crew;
    crew.reserve(threads - 1);
    for (unsigned w = 1; w < threads; ++w) {
      try {
        crew.emplace_back([&, w] {
          go.wait();
          if (w < started) body(w, started, *sync);
        });
        started = w + 1;
      } catch (...) {
        break;  // the threads that did start take the whole batch
      }
    }
    sync.emplace(started);
    go.count_down();
    body(0u, started, *sync);
    for (std::thread& t : crew) t.join();
    if (error_) std::rethrow_exception(error_);
    return started;
#else
    (void)threads;
    body(0u, 1u, sync_);
    if (error_) std::rethrow_exception(error_);
    return 1;
#endif
  }

 private:
  std::mutex mutex_;
  std::exception_ptr error_;
  std::atomic<bool> failed_{false};
#if !SKELWY_THREADS
  // Stands in for a barrier of one thread.
  struct Alone {
    void arrive_and_wait() {}
  } sync_;
#endif
};

// Draws `count` names with `gen` into `batch`, a piece at a time, so that
// the room a batch makes ahead for its draws stays near what they take;
// false when a draw went past the work limit.
bool DrawChunk(const Pattern& pattern, std::size_t count, RandomSource& gen, Batch& batch) {
  constexpr std::size_t kPiece = std::size_t{1} << 12;
  for (std::size_t done = 0; done < count; done += kPiece) {
    if (!pattern.TryDrawBatch(std::min(kPiece, count - done), gen, batch).ok()) return false;
  }
  return true;
}

std::size_t ChunksOf(std::uint64_t count) {
  return count == 0 ? 0 : static_cast<std::size_t>((count - 1) / kChunk + 1);
}

}  // namespace

namespace internal {

unsigned BatchThreads(unsigned asked, std::size_t chunks, bool index) {
  return ThreadsFor(asked, chunks, index);
}

// The distinct names of a seeded batch, split among the threads by their
// hash: each thread keeps the names of its share in a set of its own,
// taking each round's chunks in order, so that each set, and the place each
// name was first drawn, is the same for any number of threads.
void DistinctOnThreads(const Pattern& pattern, std::int64_t count, std::uint64_t seed,
                       const BatchOptions& options, std::size_t all, unsigned threads,
                       std::uint64_t hash_seed, bool keep_order, Shares& out) {
  out.whole = true;
  out.shares.clear();
  if (count <= 0 || options.interrupt.Requested()) return;
  const std::uint64_t draws = static_cast<std::uint64_t>(count);
  const std::size_t chunks = ChunksOf(draws);
  const auto draws_in = [&](std::size_t k) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, draws - k * kChunk));
  };
  // The names are split among the threads by their hash: each thread keeps
  // the names of its share in a set of its own, taking each round's chunks
  // in order. A round's chunks are put into the sets while the next round's
  // are drawn, so that a round costs one wait for the others.
  struct Chunk {
    Batch batch{NameSet::kPadding};
    std::vector<std::vector<std::uint16_t>> shares;  // each thread's names, by index
    bool whole = true;
  };
  std::vector<Chunk> chunk_room[2] = {std::vector<Chunk>(threads), std::vector<Chunk>(threads)};
  for (auto& room : chunk_room) {
    for (Chunk& c : room) c.shares.resize(threads);
  }
  std::vector<Share>& shares = out.shares;
  shares.clear();
  shares.resize(threads);
  // Each share's names after each round, in turn, so that one round's are
  // read while the next's are written.
  std::vector<std::size_t> held[2] = {std::vector<std::size_t>(threads, 0),
                                      std::vector<std::size_t>(threads, 0)};
  bool limit = false;
  // The first round in which a thread failed or the interrupt asked to
  // stop: each thread decides, after a round's wait, from the rounds before.
  std::atomic<std::size_t> stopped_at{SIZE_MAX}, failed_at{SIZE_MAX};
  const auto at_most = [](std::atomic<std::size_t>& at, std::size_t round) {
    std::size_t was = at.load();
    while (round < was && !at.compare_exchange_weak(was, round)) {
    }
  };
  const auto stop_at = [&](std::size_t round) { at_most(stopped_at, round); };
  Crew crew;
  const auto fail_at = [&](std::size_t round) {
    crew.Keep(std::current_exception());
    at_most(failed_at, round);
    at_most(stopped_at, round);
  };
  const auto body = [&](unsigned w, unsigned n, auto& sync) {
    Share& share = shares[w];
    // This thread's chunks are w, w + n, w + 2n, ...: its generator starts
    // w jumps on and goes n further each round.
    ChunkStreams streams(seed);
    RandomSource gen;
    bool more = true;  // a chunk of this round to draw and the next to take
    try {
      share.set.emplace(hash_seed);
      if (all != SIZE_MAX) share.set->Reserve(all / n + all / (4 * n) + 64);
      for (unsigned v = 0; v < w; ++v) (void)streams.Next();
      gen = streams.Next();
    } catch (...) {
      fail_at(0);
    }
    std::size_t taken = 0;  // of the last round drawn, the chunks to take
    bool done = false;
    for (std::size_t round = 0; !done; ++round) {
      // Take the chunks of round - 1 into this thread's set.
      if (round > 0 && !crew.failed()) {
        try {
          NameSet& set = *share.set;
          const std::vector<Chunk>& last = chunk_room[(round - 1) % 2];
          // Near the end of the batch, the draws left bound the names this
          // share can still be offered: its table then fills further
          // rather than doubling for names that cannot come.
          const double left = static_cast<double>(draws - std::min<std::uint64_t>(
                                                              draws, (round - 1) * n * kChunk)) /
                              n;
          set.WillOfferAtMost(static_cast<std::uint64_t>(left + 6 * std::sqrt(left) + 1024));
          for (std::size_t v = 0; v < taken; ++v) {
            const Chunk& c = last[v];
            const std::vector<std::uint16_t>& mine = c.shares[w];
            const std::uint64_t place0 = static_cast<std::uint64_t>((round - 1) * n + v) * kChunk;
            constexpr std::size_t kAhead = 16;
            for (std::size_t j = 0; j < mine.size(); ++j) {
              if (j + kAhead < mine.size()) {
                set.Prefetch(set.KeyOfPadded(c.batch[mine[j + kAhead]]));
              }
              const std::string_view name = c.batch[mine[j]];
              if (set.Insert(name, set.KeyOfPadded(name)) && keep_order) {
                share.order.Add(name);
                share.places.push_back(place0 + mine[j]);
              }
            }
          }
          held[round % 2][w] = set.size();
        } catch (...) {
          fail_at(round);
        }
      }
      // Draw this round's chunk, if the batch goes on.
      Chunk& mine = chunk_room[round % 2][w];
      mine.batch.clear();
      mine.whole = true;
      for (auto& s : mine.shares) s.clear();
      const std::size_t k = round * n + w;
      if (more && k < chunks && !crew.failed()) {
        try {
          mine.whole = DrawChunk(pattern, draws_in(k), gen, mine.batch);
          for (std::size_t i = 0; i < mine.batch.size(); ++i) {
            const std::uint64_t hash = share.set->KeyOfPadded(mine.batch[i]).hash;
            const auto to = static_cast<unsigned>(
                (static_cast<std::uint64_t>(static_cast<std::uint32_t>(hash)) * n) >> 32);
            mine.shares[to].push_back(static_cast<std::uint16_t>(i));
          }
          for (unsigned v = 0; v < n; ++v) gen = streams.Next();
        } catch (...) {
          fail_at(round);
        }
      }
      if (w == 0 && more) {
        try {
          if (options.interrupt.Requested()) stop_at(round);
        } catch (...) {
          fail_at(round);
        }
      }
      sync.arrive_and_wait();
      // Every thread decides alike, from what all wrote before the wait:
      // whether the sets are full, which of this round's chunks to take (up
      // to one that ended at the work limit), and whether to draw on.
      std::size_t names = 0;
      for (unsigned v = 0; v < n; ++v) names += held[round % 2][v];
      const bool stopped = stopped_at.load() <= round;
      taken = 0;
      if (more && names < all && failed_at.load() > round) {
        const std::vector<Chunk>& now = chunk_room[round % 2];
        while (taken < n && round * n + taken < chunks) {
          if (!now[taken++].whole) {
            if (w == 0) limit = true;
            more = false;
            break;
          }
        }
      }
      if (names >= all || stopped || (round + 1) * n >= chunks) {
        more = false;
      }
      done = taken == 0;
      if (done && keep_order) share.set.reset();  // given back before the strings are made
    }
  };
  out.shares.resize(crew.Run(threads, body));
  out.whole = !limit;
}

}  // namespace internal

Result<std::size_t> Pattern::TryDrawBatch(std::size_t count, std::uint64_t seed, Batch& out,
                                          const BatchOptions& options) const {
  const std::size_t first = out.bounds_.size();
  const std::size_t used = out.used_;
  if (count > (out.bounds_.max_size() - first) / 2) throw std::bad_alloc();
  const std::size_t chunks = ChunksOf(count);
  const auto draws_in = [&](std::size_t k) { return std::min(kChunk, count - k * kChunk); };
  const auto restore = [&] {
    out.bounds_.resize(first);
    out.used_ = used;
  };
  internal::ChunkStreams streams(seed);
  const unsigned threads = ThreadsFor(options.threads, chunks, static_cast<bool>(impl_->index));
  try {
    if (chunks > 0 && options.interrupt.Requested()) return std::size_t{0};
    if (threads <= 1) {
      for (std::size_t k = 0; k < chunks; ++k) {
        if (k > 0 && options.interrupt.Requested()) break;
        RandomSource gen = streams.Next();
        if (!TryDrawBatch(draws_in(k), gen, out).ok()) return Error(ErrorCode::kWorkLimit);
      }
      return (out.bounds_.size() - first) / 2;
    }
  } catch (...) {
    restore();
    throw;
  }

  // Each round, every thread draws a chunk into a batch of its own; then the
  // first thread takes the chunks in order, up to one that ended at the
  // work limit, and makes room for them in `out`; then each thread copies
  // its chunk into its place.
  struct Slot {
    Batch batch;
    RandomSource gen;
    bool whole = true;
    bool taken = false;
    std::size_t text_at = 0;   // where its text goes in out
    std::size_t bound_at = 0;  // where its bounds go
  };
  // The bounds are made room for at once, as a batch on one thread does,
  // and cut back to the draws made at the end.
  try {
    out.bounds_.resize(first + 2 * count);
  } catch (...) {
    restore();
    throw;
  }
  std::size_t bounds_used = first;
  std::vector<Slot> slots(threads);
  for (Slot& s : slots) s.gen = streams.Next();
  bool stop = false, limit = false;
  Crew crew;
  const auto body = [&](unsigned w, unsigned n, auto& sync) {
    for (std::size_t round = 0;; ++round) {
      Slot& mine = slots[w];
      const std::size_t k = round * n + w;
      if (k < chunks && !crew.failed()) {
        try {
          mine.batch.clear();
          mine.whole = DrawChunk(*this, draws_in(k), mine.gen, mine.batch);
        } catch (...) {
          crew.Keep(std::current_exception());
        }
      }
      sync.arrive_and_wait();
      if (w == 0) {
        try {
          std::size_t text = out.used_, bounds = bounds_used;
          for (unsigned v = 0; v < n; ++v) {
            Slot& s = slots[v];
            s.taken = !limit && round * n + v < chunks;
            if (!s.taken) continue;
            s.text_at = text;
            s.bound_at = bounds;
            if (!s.batch.empty()) {
              text +=
                  static_cast<std::size_t>(s.batch[s.batch.size() - 1].end() - s.batch[0].begin());
            }
            bounds += 2 * s.batch.size();
            if (!s.whole) limit = true;
          }
          const std::size_t room = std::max<std::size_t>(out.padding_, 32);
          if (room > out.text_.max_size() - text) throw std::bad_alloc();
          if (out.text_.size() < text + room) {
            // After the first round, room for the whole batch at the bytes
            // a draw took so far, and a tenth more; past that, twice as
            // much each time.
            std::size_t want = std::min(out.text_.max_size() / 2, 2 * out.text_.size());
            if (round == 0 && bounds > first) {
              const double per_draw =
                  static_cast<double>(text - used) / static_cast<double>((bounds - first) / 2);
              want = std::max(want, used + static_cast<std::size_t>(std::min(
                                               1.1 * per_draw * static_cast<double>(count),
                                               static_cast<double>(out.text_.max_size() / 4))));
            }
            out.text_.resize(std::max(text + room, want));
          }
          bounds_used = bounds;
          out.used_ = text;
          for (unsigned v = 0; v < n; ++v) slots[v].gen = streams.Next();
          stop =
              limit || crew.failed() || (round + 1) * n >= chunks || options.interrupt.Requested();
        } catch (...) {
          crew.Keep(std::current_exception());
          stop = true;
        }
      }
      sync.arrive_and_wait();
      if (mine.taken && !crew.failed() && !mine.batch.empty()) {
        const std::size_t base = mine.batch.bounds_[0];
        const std::size_t span = mine.batch.bounds_.back() - base;
        std::memcpy(out.text_.data() + mine.text_at, mine.batch.text_.data() + base, span);
        std::size_t* const to = out.bounds_.data() + mine.bound_at;
        const std::size_t shift = mine.text_at;
        for (std::size_t i = 0; i < mine.batch.bounds_.size(); ++i) {
          to[i] = mine.batch.bounds_[i] - base + shift;
        }
      }
      sync.arrive_and_wait();
      if (stop) return;
    }
  };
  try {
    crew.Run(threads, body);
  } catch (...) {
    restore();
    throw;
  }
  out.bounds_.resize(bounds_used);
  if (limit) return Error(ErrorCode::kWorkLimit);
  return (out.bounds_.size() - first) / 2;
}

void Pattern::DrawBatch(std::size_t count, std::uint64_t seed, Batch& out,
                        const BatchOptions& options) const {
  (void)TryDrawBatch(count, seed, out, options);
}

namespace {

// The distinct names of a seeded batch; `whole` is false when a draw went
// past the work limit, which ended the drawing.
std::vector<std::string> SeededDistinct(const Pattern& pattern, std::int64_t count,
                                        std::uint64_t seed, const BatchOptions& options,
                                        bool& whole) {
  whole = true;
  if (count <= 0) return {};
  const std::uint64_t draws = static_cast<std::uint64_t>(count);
  const std::size_t chunks = ChunksOf(draws);
  const auto draws_in = [&](std::size_t k) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, draws - k * kChunk));
  };
  const unsigned threads = ThreadsFor(options.threads, chunks, pattern.has_index_function());
  // Counting first pays when it costs little next to the draws, which
  // threads make faster: it is weighed against one thread's share of them.
  // Stopping once every name is in hand leaves the same list as drawing on.
  const std::uint64_t known = pattern.CountNamesFor(count / threads);
  const std::size_t all =
      known == 0 || known > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(known);
  internal::ChunkStreams streams(seed);
  if (options.interrupt.Requested()) return {};

  if (threads <= 1) {
    // One set, as DistinctNames with a generator keeps, the draws taken
    // from each chunk's generator in turn.
    internal::FirstDrawn order;
    std::size_t size = 0;
    {
      internal::NameSet set(reinterpret_cast<std::uintptr_t>(&order));
      if (all != SIZE_MAX) set.Reserve(all);
      RandomSource gen = streams.Next();
      std::size_t chunk = 0, left = draws_in(0);
      bool interrupted = false;
      const auto draw = [&](std::size_t n, Batch& batch) {
        while (n > 0 && !interrupted) {
          if (left == 0) {
            if (options.interrupt.Requested()) {
              interrupted = true;
              break;
            }
            gen = streams.Next();
            left = draws_in(++chunk);
          }
          const std::size_t take = std::min(n, left);
          if (!pattern.TryDrawBatch(take, gen, batch).ok()) return false;
          n -= take;
          left -= take;
        }
        return true;
      };
      whole = internal::DrawDistinctWith(draw, count, all, set,
                                         [&order](std::string_view name) { order.Add(name); });
      size = set.size();
    }
    return order.Take(size);
  }

  internal::Shares shared;
  internal::DistinctOnThreads(pattern, count, seed, options, all, threads,
                              reinterpret_cast<std::uintptr_t>(&shared), true, shared);
  std::vector<internal::Share>& shares = shared.shares;
  const auto ran = static_cast<unsigned>(shares.size());

  // Merged by the place each name was first drawn: a name's place in the
  // list is the number of names, of every share, first drawn before it.
  std::size_t total = 0;
  for (unsigned v = 0; v < ran; ++v) total += shares[v].places.size();
  std::vector<std::string> names;
  names.reserve(total);
  std::vector<std::size_t> next(ran, 0);
  std::vector<internal::FirstDrawn::Reader> readers;
  for (unsigned v = 0; v < ran; ++v) readers.emplace_back(shares[v].order);
  for (std::size_t i = 0; i < total; ++i) {
    unsigned best = ran;
    std::uint64_t at = std::numeric_limits<std::uint64_t>::max();
    for (unsigned v = 0; v < ran; ++v) {
      if (next[v] < shares[v].places.size() && shares[v].places[next[v]] < at) {
        at = shares[v].places[next[v]];
        best = v;
      }
    }
    ++next[best];
    names.emplace_back(readers[best].Next());
  }
  whole = shared.whole;
  return names;
}

}  // namespace

Result<std::vector<std::string>> Pattern::TryDistinctNames(std::int64_t count, std::uint64_t seed,
                                                           const BatchOptions& options) const {
  bool whole = true;
  std::vector<std::string> names = SeededDistinct(*this, count, seed, options, whole);
  if (!whole) return Error(ErrorCode::kWorkLimit);
  return names;
}

std::vector<std::string> Pattern::DistinctNames(std::int64_t count, std::uint64_t seed,
                                                const BatchOptions& options) const {
  bool whole = true;
  return SeededDistinct(*this, count, seed, options, whole);
}

}  // namespace skelwy
