// Distinct names of a seeded batch on several threads, kept in one name set
// per share of the names' hash: what Pattern::DistinctNames with a seed
// merges into the order first drawn, and what the command line prints from
// as it is.
#ifndef SKELWY_PATTERN_BATCHES_SEEDED_H_
#define SKELWY_PATTERN_BATCHES_SEEDED_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pattern/names/name_set.h"
#include "skelwy/pattern.h"

namespace skelwy::internal {

/// One thread's share of the distinct names.
struct Share {
  std::optional<NameSet> set;  // its names, unless the order was kept
  // With the order kept, where each of its names was first drawn: how many
  // of them each chunk gave, chunk by chunk, and the place of each in its
  // chunk, in the order first drawn. The names are the chunks' draws at
  // those places, drawn again: a draw costs less than keeping its name.
  std::vector<std::uint32_t> per_chunk;
  std::vector<std::uint16_t> at;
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
/// `keep_order`, each share lists the places its names were first drawn at,
/// and gives its set back; without, it keeps its set, sealed. Merged by
/// place, the shares' places are the same for any number of threads.
void DistinctOnThreads(const Pattern& pattern, std::int64_t count, std::uint64_t seed,
                       const BatchOptions& options, std::size_t all, unsigned threads,
                       std::uint64_t hash_seed, bool keep_order, Shares& out);

/// The names of shares kept in order, in the order first drawn: the draws
/// of the same stream at the places the shares hold, drawn again on a
/// thread per share. Gives the shares' places back.
std::vector<std::string> FirstDrawnOrder(const Pattern& pattern, std::uint64_t seed,
                                         std::vector<Share>& shares);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_BATCHES_SEEDED_H_
