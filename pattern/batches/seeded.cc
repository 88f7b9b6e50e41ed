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

#include "pattern/batches/crew.h"
#include "pattern/batches/streams.h"
#include "pattern/names/draw_distinct.h"
#include "pattern/names/first_drawn.h"
#include "pattern/names/name_set.h"
#include "pattern/names/slab.h"
#include "pattern/pattern_impl.h"
#include "skelwy/pattern.h"

namespace skelwy {

using internal::ChunksOf;
using internal::Crew;
using internal::kChunk;
using internal::ThreadsFor;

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
    internal::ReserveBounds(out.bounds_, first + 2 * count);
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

  // Each round, every thread draws a chunk, its texts into a room of its
  // own and their bounds straight into their place in `out` (a chunk's
  // bounds begin 2 * kChunkDraws after the one's before it, the only one
  // that can be shorter being the last taken); then the first thread takes
  // the chunks in order, up to one that ended at the work limit, and makes
  // room for their texts in `out`; then each thread copies its texts into
  // their place and moves its bounds there.
  struct Slot {
    internal::BatchText text;
    std::size_t end = 0;   // the bytes of text drawn
    std::size_t made = 0;  // the draws made
    RandomSource gen;
    bool whole = true;
    bool taken = false;
    std::size_t text_at = 0;   // where its text goes in out
    std::size_t bound_at = 0;  // where its bounds go
  };
  // The bounds, made room for above, are taken at once, as a batch on one
  // thread does, and cut back to the draws made at the end.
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
          // A piece at a time, so that the room the interpreter makes
          // ahead for its draws stays near what they take.
          constexpr std::size_t kPiece = std::size_t{1} << 12;
          std::size_t* const to = out.bounds_.data() + first + 2 * k * kChunk;
          const std::size_t draws = draws_in(k);
          mine.end = 0;
          mine.made = 0;
          mine.whole = true;
          for (std::size_t done = 0; done < draws; done += kPiece) {
            const std::size_t piece = std::min(kPiece, draws - done);
            const internal::DrawnRun run =
                internal::DrawRun(*this, mine.gen, mine.text, mine.end, piece, to + 2 * done);
            mine.end = run.end;
            mine.made += run.made;
            if (run.made < piece) {
              mine.whole = false;
              break;
            }
          }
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
            if (s.made > 0) {
              const std::size_t* const b = out.bounds_.data() + bounds;
              text += b[2 * s.made - 1] - b[0];
            }
            bounds += 2 * s.made;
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
            const std::size_t had = out.text_.size();
            out.text_.resize(std::max(text + room, want));
            // Fresh memory, first touched by the copies into place: in
            // huge pages, a fault for every 2 MiB rather than every 4 KiB.
            internal::slab::AdviseHuge(out.text_.data() + had, out.text_.size() - had);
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
      if (mine.taken && !crew.failed() && mine.made > 0) {
        std::size_t* const to = out.bounds_.data() + mine.bound_at;
        const std::size_t base = to[0];
        const std::size_t span = to[2 * mine.made - 1] - base;
        std::memcpy(out.text_.data() + mine.text_at, mine.text.data() + base, span);
        for (std::size_t i = 0; i < 2 * mine.made; ++i) to[i] = to[i] - base + mine.text_at;
      }
      // No wait here: the first thread moves the text, or writes the next
      // places, only after the next round's wait, which every thread
      // reaches once its copy is done.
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
  whole = shared.whole;
  return internal::FirstDrawnOrder(pattern, seed, shared.shares);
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
