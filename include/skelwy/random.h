// Seedable pseudo-random source for the engine's draws.
#ifndef SKELWY_RANDOM_H_
#define SKELWY_RANDOM_H_

#include <cstdint>

#include "skelwy/stringer.h"

namespace skelwy {

__extension__ typedef unsigned __int128 Uint128;

/// xoshiro256** seeded through splitmix64: small, fast and the same on every
/// platform, so a fixed seed gives the same names everywhere.
class RandomSource {
 public:
  constexpr explicit RandomSource(std::uint64_t seed = 0) : s_{} { Seed(seed); }

  constexpr void Seed(std::uint64_t seed) {
    // splitmix64 spreads any seed, zero included, over the whole state.
    for (auto& word : s_) {
      std::uint64_t z = (seed += 0x9E3779B97F4A7C15ULL);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
      word = z ^ (z >> 31);
    }
  }

  /// The next 64 random bits.
  std::uint64_t Next() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }

  /// A uniform integer in [0, n) without modulo bias; 0 when n <= 0.
  std::int64_t IntN(std::int64_t n) {
    if (n <= 0) return 0;
    // Lemire's multiply-and-reject: one widening multiply, and a division
    // only when the low half lands in the small biased zone.
    const std::uint64_t bound = static_cast<std::uint64_t>(n);
    Uint128 m = static_cast<Uint128>(Next()) * bound;
    std::uint64_t low = static_cast<std::uint64_t>(m);
    if (low < bound) [[unlikely]] {
      const std::uint64_t threshold = (0 - bound) % bound;
      while (low < threshold) {
        m = static_cast<Uint128>(Next()) * bound;
        low = static_cast<std::uint64_t>(m);
      }
    }
    return static_cast<std::int64_t>(m >> 64);
  }

 private:
  static constexpr std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t s_[4];
};

namespace internal {
// Defined with a constant initialiser, so that reaching it costs no guard.
extern RandomSource default_source;

/// The default random index function's type: nodes built with it draw
/// straight from default_source rather than through a std::function.
struct DefaultIntN {
  std::int64_t operator()(std::int64_t n) const { return default_source.IntN(n); }
};
}  // namespace internal

/// The process-wide source that the default random index function draws from.
inline RandomSource& DefaultSource() { return internal::default_source; }

/// The default random index function: DefaultSource().IntN(n).
RandFunc DefaultRandIntN();

}  // namespace skelwy

#endif  // SKELWY_RANDOM_H_
