// Distinct names of a seeded batch on several threads, one name set for
// each share of their hash (seeded.h).
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "pattern/batches/crew.h"
#include "pattern/batches/seeded.h"
#include "pattern/batches/streams.h"
#include "pattern/names/first_drawn.h"
#include "pattern/names/name_set.h"
#include "skelwy/pattern.h"

namespace skelwy::internal {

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
          const std::uint64_t left =
              (draws - std::min<std::uint64_t>(draws, (round - 1) * n * kChunk)) / n;
          // Its share of them, with room for its share to run over: a
          // sixteenth, and 4,096, are many deviations of a fair share.
          set.WillOfferAtMost(left + left / 16 + 4096);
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

}  // namespace skelwy::internal
