/*
 * Moves a generator state far ahead in just 256 steps, by combining chosen states passed on the
 * way.
 */
#include "pattern/batches/streams.h"

namespace skelwy::internal {

RandomSource::State Jumped(const RandomSource::State& state) noexcept {
  // The jump polynomial of xoshiro256, low bit first.
  static constexpr std::uint64_t kJump[4] = {0x180EC6D33CFD0ABAULL, 0xD5A61266F0C9392CULL,
                                             0xA9582618E03FC9AAULL, 0x39ABDC4529B1661CULL};
  RandomSource gen;
  gen.set_state(state);
  RandomSource::State out{{0, 0, 0, 0}};
  for (const std::uint64_t word : kJump) {
    for (int bit = 0; bit < 64; ++bit) {
      // Stepping is linear over XOR, so the states at the polynomial's set bits sum to the jumped
      // one; clear bits must still step.
      if ((word >> bit) & 1) {
        const RandomSource::State now = gen.state();
        for (int i = 0; i < 4; ++i) out.words[i] ^= now.words[i];
      }
      (void)gen();
    }
  }
  return out;
}

}  // namespace skelwy::internal
