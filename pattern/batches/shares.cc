// Distinct names of a seeded batch on several threads, one name set for
// each share of their hash (seeded.h).
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/batches/crew.h"
#include "pattern/batches/seeded.h"
#include "pattern/batches/streams.h"
#include "pattern/names/name_set.h"
#include "pattern/names/slab.h"
#include "skelwy/pattern.h"

namespace skelwy::internal {

unsigned BatchThreads(unsigned asked, std::size_t chunks, bool index) {
  return ThreadsFor(asked, chunks, index);
}

namespace {

// A name on its way from the thread that drew it to the one whose share it
// is in: a short name as the set's slot holds it, its bytes then its
// length plus one in the last byte, from which the key is found again with
// two loads and a multiply; a long one (hi 0) as its place in the chunk's
// text of long names. The thread that takes it then reads one array in
// order, not the drawing thread's batch, which lies in another core's
// cache at a place per name.
struct Sent {
  std::uint64_t lo, hi;
};
static_assert(sizeof(Sent) == 16);

// What a thread drew for a round: each share's names, in the order drawn,
// and with the order kept their places in the chunk.
struct Chunk {
  std::vector<std::vector<Sent>> to;
  std::vector<std::vector<std::uint16_t>> at;
  std::string longs;  // each long name: its length in 4 bytes, then its bytes
  bool whole = true;
};

// The name a Sent stands for, followed by NameSet::kPadding readable bytes.
std::string_view NameOf(const Sent& s, const std::string& longs) {
  if (s.hi != 0) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&s);
    return std::string_view(reinterpret_cast<const char*>(&s), bytes[15] - 1u);
  }
  std::uint32_t n;
  std::memcpy(&n, longs.data() + s.lo, sizeof n);
  return std::string_view(longs.data() + s.lo + sizeof n, n);
}

// Draws a chunk's `draws` names with `gen`, a piece at a time into
// `piece`, and sends each to its share.
void DrawAndSend(const Pattern& pattern, std::size_t draws, RandomSource& gen, const NameSet& keys,
                 unsigned n, bool keep_order, Batch& piece, Chunk& c) {
  for (auto& v : c.to) v.clear();
  for (auto& v : c.at) v.clear();
  c.longs.clear();
  c.whole = true;
  constexpr std::size_t kPiece = std::size_t{1} << 12;
  std::size_t i = 0;
  for (std::size_t done = 0; done < draws && c.whole; done += kPiece) {
    piece.clear();
    c.whole = pattern.TryDrawBatch(std::min(kPiece, draws - done), gen, piece).ok();
    for (const std::string_view name : piece) {
      const NameSet::Key key = keys.KeyOfPadded(name);
      const auto to = static_cast<unsigned>(
          (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.hash)) * n) >> 32);
      if (key.hi != 0) {
        c.to[to].push_back(Sent{key.lo, key.hi});
      } else {
        const auto size = static_cast<std::uint32_t>(name.size());
        c.to[to].push_back(Sent{c.longs.size(), 0});
        c.longs.append(reinterpret_cast<const char*>(&size), sizeof size);
        c.longs.append(name);
      }
      if (keep_order) c.at[to].push_back(static_cast<std::uint16_t>(i));
      ++i;
    }
  }
  c.longs.append(NameSet::kPadding, '\0');
}

}  // namespace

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
  // A round's chunks are put into the sets while the next round's are
  // drawn, so that a round costs one wait for the others.
  std::vector<Chunk> chunk_room[2] = {std::vector<Chunk>(threads), std::vector<Chunk>(threads)};
  for (auto& room : chunk_room) {
    for (Chunk& c : room) {
      // Room for a fair share of a chunk and many deviations more, so that
      // the names in flight take little more than their bytes.
      const std::size_t fair = kChunk / threads + kChunk / (8 * threads) + 256;
      c.to.resize(threads);
      for (auto& v : c.to) v.reserve(fair);
      if (keep_order) {
        c.at.resize(threads);
        for (auto& v : c.at) v.reserve(fair);
      }
    }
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
    Batch piece(NameSet::kPadding);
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
          constexpr std::size_t kGroup = 32;
          NameSet::Key keys[kGroup];
          for (std::size_t v = 0; v < taken; ++v) {
            const Chunk& c = last[v];
            const std::vector<Sent>& mine = c.to[w];
            const std::size_t before = set.size();
            // In groups whose table slots are asked for before the first
            // is looked up, so that their cache misses overlap.
            for (std::size_t j = 0; j < mine.size(); j += kGroup) {
              const std::size_t g = std::min(kGroup, mine.size() - j);
              for (std::size_t i = 0; i < g; ++i) {
                keys[i] = set.KeyOfPadded(NameOf(mine[j + i], c.longs));
                set.Prefetch(keys[i]);
              }
              for (std::size_t i = 0; i < g; ++i) {
                const std::string_view name = NameOf(mine[j + i], c.longs);
                if (set.Insert(name, keys[i]) && keep_order) share.at.push_back(c.at[w][j + i]);
              }
            }
            if (keep_order)
              share.per_chunk.push_back(static_cast<std::uint32_t>(set.size() - before));
          }
          held[round % 2][w] = set.size();
        } catch (...) {
          fail_at(round);
        }
      }
      // Draw this round's chunk, if the batch goes on.
      Chunk& mine = chunk_room[round % 2][w];
      const std::size_t k = round * n + w;
      mine.whole = true;
      if (more && k < chunks && !crew.failed()) {
        try {
          DrawAndSend(pattern, draws_in(k), gen, *share.set, n, keep_order, piece, mine);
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
    }
    // Each thread readies its own set: given back before the strings are
    // made, or sealed for printing.
    if (crew.failed()) return;
    try {
      if (keep_order) {
        share.set.reset();
      } else {
        share.set->Seal();
      }
    } catch (...) {
      crew.Keep(std::current_exception());
    }
  };
  out.shares.resize(crew.Run(threads, body));
  out.whole = !limit;
}

std::vector<std::string> FirstDrawnOrder(const Pattern& pattern, std::uint64_t seed,
                                         std::vector<Share>& shares) {
  const std::size_t n = shares.size();
  if (n == 0) return {};
  // Every share took the same chunks. A name's place in the list is the
  // number of names of every share first drawn in earlier chunks, and of
  // those first drawn in its chunk at an earlier draw.
  const std::size_t chunks = shares[0].per_chunk.size();
  std::vector<std::size_t> base(chunks + 1, 0);  // the names of the chunks before each
  std::vector<std::vector<std::size_t>> from(n, std::vector<std::size_t>(chunks + 1, 0));
  for (std::size_t k = 0; k < chunks; ++k) {
    base[k + 1] = base[k];
    for (std::size_t v = 0; v < n; ++v) {
      from[v][k + 1] = from[v][k] + shares[v].per_chunk[k];
      base[k + 1] += shares[v].per_chunk[k];
    }
  }
  std::vector<std::string> names;
  names.reserve(base[chunks]);
  slab::AdviseHuge(names.data(), base[chunks] * sizeof(std::string));
  names.resize(base[chunks]);
  // Each thread draws every ran-th chunk again, up to its last new name,
  // and puts the chunk's new names in their places.
  Crew crew;
  const auto body = [&](unsigned w, unsigned ran, auto&) {
    try {
      ChunkStreams streams(seed);
      for (unsigned v = 0; v < w; ++v) (void)streams.Next();
      Batch batch;
      std::vector<std::uint16_t> wanted;
      for (std::size_t k = w; k < chunks && !crew.failed(); k += ran) {
        RandomSource gen = streams.Next();
        for (unsigned v = 1; v < ran; ++v) (void)streams.Next();
        if (base[k + 1] == base[k]) continue;
        wanted.clear();
        for (std::size_t v = 0; v < n; ++v) {
          wanted.insert(wanted.end(),
                        shares[v].at.begin() + static_cast<std::ptrdiff_t>(from[v][k]),
                        shares[v].at.begin() + static_cast<std::ptrdiff_t>(from[v][k + 1]));
        }
        std::sort(wanted.begin(), wanted.end());
        // The draws up to the last new name, the same as the first time,
        // which stopped, if at all, after it; a piece at a time, as a
        // batch makes room ahead for the most its draws could take.
        constexpr std::size_t kPiece = std::size_t{1} << 12;
        const std::size_t draws = wanted.back() + std::size_t{1};
        std::size_t r = 0;
        for (std::size_t done = 0; done < draws; done += kPiece) {
          batch.clear();
          (void)pattern.TryDrawBatch(std::min(kPiece, draws - done), gen, batch);
          for (; r < wanted.size() && wanted[r] < done + batch.size(); ++r) {
            names[base[k] + r] = batch[wanted[r] - done];
          }
        }
      }
    } catch (...) {
      crew.Keep(std::current_exception());
    }
  };
  crew.Run(ThreadsFor(static_cast<unsigned>(n), chunks, false), body);
  for (Share& s : shares) s = Share();
  return names;
}

}  // namespace skelwy::internal
