// The seeded stream of a batch: one generator per chunk of draws, each the
// one before it jumped 2^128 words on (see BatchOptions in pattern.h).
#ifndef SKELWY_PATTERN_BATCHES_STREAMS_H_
#define SKELWY_PATTERN_BATCHES_STREAMS_H_

#include <cstddef>
#include <cstdint>

#include "skelwy/random.h"

namespace skelwy::internal {

/// The state 2^128 words after `state`: xoshiro256**'s jump, the generator
/// stepped by the jump polynomial's terms.
RandomSource::State Jumped(const RandomSource::State& state) noexcept;

/// The starting states of the chunks of one seeded batch, in order.
class ChunkStreams {
 public:
  explicit ChunkStreams(std::uint64_t seed) noexcept : next_(RandomSource(seed).state()) {}
  /// The next chunk's generator.
  RandomSource Next() noexcept {
    RandomSource gen;
    gen.set_state(next_);
    next_ = Jumped(next_);
    return gen;
  }

 private:
  RandomSource::State next_;
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_BATCHES_STREAMS_H_
