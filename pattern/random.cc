#include "skelwy/random.h"

namespace skelwy {

void RandomSource::Seed(std::uint64_t seed) {
  // splitmix64 spreads any seed, zero included, over the whole state.
  for (auto& word : s_) {
    std::uint64_t z = (seed += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    word = z ^ (z >> 31);
  }
}

RandomSource& DefaultSource() {
  static RandomSource source;
  return source;
}

RandFunc DefaultRandIntN() {
  return [](std::int64_t n) { return DefaultSource().IntN(n); };
}

}  // namespace skelwy
