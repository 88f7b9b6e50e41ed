// The threads of a seeded batch: how many it runs on, and the crew of
// them that draw its rounds of chunks together.
#ifndef SKELWY_PATTERN_BATCHES_CREW_H_
#define SKELWY_PATTERN_BATCHES_CREW_H_

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "skelwy/pattern.h"

// WebAssembly without shared memory has no threads: every chunk is then
// drawn on the calling thread, which gives the same names.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SKELWY_THREADS 0
#else
#define SKELWY_THREADS 1
#include <barrier>
#include <latch>
#include <thread>
#endif

namespace skelwy::internal {

/// Makes room for `size` bounds of a batch, a large room in huge pages
/// (draws.cc).
void ReserveBounds(BatchBounds& bounds, std::size_t size);

/// What DrawRun made: where the text ends, and how many draws, fewer than
/// asked when one went past the work limit.
struct DrawnRun {
  std::size_t end;
  std::size_t made;
};
/// `count` draws of `pattern`, which has no index function, with `gen`,
/// appended to `room` from byte `used` on, each text's begin and end
/// written to `bounds` (draws.cc).
DrawnRun DrawRun(const Pattern& pattern, RandomSource& gen, BatchText& room, std::size_t used,
                 std::size_t count, std::size_t* bounds);

inline constexpr std::size_t kChunk = BatchOptions::kChunkDraws;

// The threads a batch of `chunks` chunks runs on: at most one a chunk, and
// one alone where the engine has no threads or the pattern's index
// function must be asked in order.
inline unsigned ThreadsFor(unsigned asked, std::size_t chunks, bool index) {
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
    std::optional<std::barrier<>> sync;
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
    sync.emplace(static_cast<std::ptrdiff_t>(started));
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

inline std::size_t ChunksOf(std::uint64_t count) {
  return count == 0 ? 0 : static_cast<std::size_t>((count - 1) / kChunk + 1);
}

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_BATCHES_CREW_H_
