// Distinct names of a seeded batch on several threads, kept in one name set
// per share of the names' hash: what Pattern::DistinctNames with a seed
// merges into the order first drawn, and what the command line prints from
// as it is.
#ifndef SKELWY_PATTERN_BATCHES_SEEDED_H_
#define SKELWY_PATTERN_BATCHES_SEEDED_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "pattern/names/first_drawn.h"
#include "pattern/names/name_set.h"
#include "skelwy/pattern.h"

namespace skelwy::internal {

/// One thread's share of the distinct names.
struct Share {
  std::optional<NameSet> set;         // its names, unless the order was kept
  FirstDrawn order;                   // with the order kept: its names, first drawn first
  std::vector<std::uint64_t> places;  // and the draw each of them came from
};

struct Shares {
  std::vector<Share> shares;
  bool whole = true;  // false when a draw went past the work limit
};

/// The threads a seeded batch of `chunks` chunks runs on for `asked` (0:
/// one per core): at most one a chunk, and one alone where the engine has
/// no threads or the pattern has an index function.
unsigned BatchThreads(unsigned asked, std::size_t chunks, bool index);

/// The distinct names of `count` draws of the seeded stream of `seed` (see
/// BatchOptions), found on `threads` threads, in `out.shares`, one share
/// for each thread that ran, each share's names those whose hash (from
/// `hash_seed`) falls in it. Stops once the shares hold `all` names, and
/// where a draw goes past the work limit, after the draws before it. With
/// `keep_order`, each share lists its names in the order first drawn with
/// the places they were drawn at, and gives its set back; without, it
/// keeps its set. Merged by place, the shares' lists are the same for any
/// number of threads.
void DistinctOnThreads(const Pattern& pattern, std::int64_t count, std::uint64_t seed,
                       const BatchOptions& options, std::size_t all, unsigned threads,
                       std::uint64_t hash_seed, bool keep_order, Shares& out);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_BATCHES_SEEDED_H_
