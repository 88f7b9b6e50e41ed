// Random bits for drawing names: skelwy's own fast seedable generator, and
// the adapter through which any standard generator serves.
#ifndef SKELWY_RANDOM_H_
#define SKELWY_RANDOM_H_

#include <concepts>
#include <cstdint>
#include <limits>
#include <random>

namespace skelwy {

/// xoshiro256** seeded through splitmix64: small, fast and the same on every
/// platform, so a fixed seed gives the same names everywhere. A standard
/// uniform random bit generator of 64-bit words.
class RandomSource {
 public:
  using result_type = std::uint64_t;

  constexpr explicit RandomSource(std::uint64_t seed = 0) noexcept : s_{} { Seed(seed); }

  constexpr void Seed(std::uint64_t seed) noexcept {
    // splitmix64 spreads any seed, zero included, over the whole state.
    for (auto& word : s_) {
      std::uint64_t z = (seed += 0x9E3779B97F4A7C15ULL);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
      word = z ^ (z >> 31);
    }
  }

  static constexpr result_type min() noexcept { return 0; }
  static constexpr result_type max() noexcept { return std::numeric_limits<result_type>::max(); }

  /// The next 64 random bits.
  constexpr result_type operator()() noexcept {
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

 private:
  static constexpr std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t s_[4];
};

/// Any standard uniform random bit generator seen as a source of 64-bit
/// words; the engine draws through it without knowing the generator's
/// type. Holds a reference: the generator must outlive it.
class BitSource {
 public:
  template <std::uniform_random_bit_generator G>
  explicit BitSource(G& gen) noexcept : gen_(&gen), next_(&NextOf<G>) {}

  std::uint64_t operator()() { return next_(gen_); }

 private:
  template <typename G>
  static std::uint64_t NextOf(void* p) {
    G& gen = *static_cast<G*>(p);
    using R = typename G::result_type;
    constexpr R lo = G::min();
    constexpr R hi = G::max();
    if constexpr (lo == 0 && static_cast<std::uint64_t>(hi) == UINT64_MAX) {
      return static_cast<std::uint64_t>(gen());
    } else if constexpr (lo == 0 && static_cast<std::uint64_t>(hi) == UINT32_MAX) {
      // Two words, as std::mt19937 gives: the first one high.
      const std::uint64_t high = static_cast<std::uint64_t>(gen());
      return high << 32 | static_cast<std::uint64_t>(gen());
    } else {
      return std::uniform_int_distribution<std::uint64_t>()(gen);
    }
  }

  void* gen_;
  std::uint64_t (*next_)(void*);
};

}  // namespace skelwy

#endif  // SKELWY_RANDOM_H_
