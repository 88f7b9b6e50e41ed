// Random bits for drawing names: skelwy's own fast seedable generator, and
// the adapter through which any standard generator serves.
#ifndef SKELWY_RANDOM_H_
#define SKELWY_RANDOM_H_

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "skelwy/export.h"
#include "skelwy/language.h"

namespace skelwy {

/// What the standard calls a uniform random bit generator
/// (std::uniform_random_bit_generator): called with no arguments it gives an
/// unsigned number in [G::min(), G::max()]. Spelt out here so that the
/// library's headers need not include `<random>`.
template <typename G>
concept UniformRandomBitGenerator =
    std::invocable<G&> && std::unsigned_integral<std::invoke_result_t<G&>> && requires {
  { G::min() } -> std::same_as<std::invoke_result_t<G&>>;
  { G::max() } -> std::same_as<std::invoke_result_t<G&>>;
  requires std::bool_constant<(G::min() < G::max())>::value;
};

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
  static constexpr result_type max() noexcept { return UINT64_MAX; }

  /// The generator's whole state, to save and later continue the same
  /// stream: xoshiro256**'s four words, in order.
  struct State {
    std::uint64_t words[4];
    friend constexpr bool operator==(const State&, const State&) = default;
  };

  [[nodiscard]] constexpr State state() const noexcept { return {{s_[0], s_[1], s_[2], s_[3]}}; }

  /// Continues the stream `state` was taken from. The all-zero state, which
  /// no seed gives and the generator never reaches, is refused: false, and
  /// the generator is left as it was.
  constexpr bool set_state(const State& state) noexcept {
    if ((state.words[0] | state.words[1] | state.words[2] | state.words[3]) == 0) return false;
    for (int i = 0; i < 4; ++i) s_[i] = state.words[i];
    return true;
  }

  /// The state as text, the form in which every binding saves it: 64
  /// lower-case hexadecimal digits, the four words in order, each with its
  /// high digit first. The same text continues the same stream in C++, C,
  /// Python and JavaScript.
  [[nodiscard]] std::string SaveState() const {
    std::string text(64, '0');
    for (int w = 0; w < 4; ++w) {
      for (int d = 0; d < 16; ++d) {
        text[static_cast<std::size_t>(16 * w + d)] =
            "0123456789abcdef"[(s_[w] >> (60 - 4 * d)) & 15];
      }
    }
    return text;
  }

  /// Continues from a text that SaveState gave. Any other text (another
  /// length, upper-case or other characters) and the all-zero state are
  /// refused: false, and the generator is left as it was.
  [[nodiscard]] bool RestoreState(std::string_view text) noexcept {
    if (text.size() != 64) return false;
    State state{};
    for (std::size_t i = 0; i < 64; ++i) {
      const char c = text[i];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) return false;
      state.words[i / 16] = state.words[i / 16] << 4 | static_cast<std::uint64_t>(digit);
    }
    return set_state(state);
  }

  /// The next 64 random bits.
  constexpr result_type operator()() noexcept {
    const std::uint64_t result = std::rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = std::rotl(s_[3], 45);
    return result;
  }

 private:
  std::uint64_t s_[4];
};

/// A seed from the system's random source (std::random_device), or, where
/// that is missing or fails, one made from the clock and the calling
/// thread, which still differs between threads and runs. Never the same
/// twice on purpose: for names that come back, seed with a number.
[[nodiscard]] SKELWY_API std::uint64_t SystemSeed() noexcept;

/// The calling thread's own generator, seeded with SystemSeed() on its
/// first use in the thread: what Pattern::Draw() without a generator draws
/// from, for a caller that wants the same without a generator of its own.
/// Only the calling thread may use it.
[[nodiscard]] SKELWY_API RandomSource& ThreadRandomSource() noexcept;

/// Any standard uniform random bit generator seen as a source of 64-bit
/// words; the engine draws through it without knowing the generator's
/// type. Holds a reference: the generator must outlive it.
///
/// A word is the generator's numbers, less G::min(), put together high
/// first: one number of a 64-bit generator, two of a 32-bit one (as
/// std::mt19937 gives). A generator whose range is no power of two
/// contributes the low b bits of each number below 2^b, for the largest
/// such b, and draws again for a number above; after 64 such numbers in a
/// row, which only a broken generator gives, it takes the bits as they are.
/// The rule is the library's own, so the words are the same on every
/// platform.
class BitSource {
 public:
  template <UniformRandomBitGenerator G>
  explicit BitSource(G& gen) noexcept : gen_(&gen), next_(&NextOf<G>) {}

  std::uint64_t operator()() { return next_(gen_); }

 private:
  template <typename G>
  static std::uint64_t NextOf(void* p) {
    G& gen = *static_cast<G*>(p);
    using R = std::invoke_result_t<G&>;
    constexpr std::uint64_t lo = static_cast<std::uint64_t>(G::min());
    constexpr std::uint64_t span = static_cast<std::uint64_t>(G::max()) - lo;  // range less one
    if constexpr (lo == 0 && span == UINT64_MAX) {
      return static_cast<std::uint64_t>(gen());
    } else if constexpr (lo == 0 && span == UINT32_MAX) {
      const std::uint64_t high = static_cast<std::uint64_t>(gen());
      return high << 32 | static_cast<std::uint64_t>(gen());
    } else {
      // b bits a number: the range holds 2^b numbers at least.
      constexpr int bits = std::bit_width(span + 1) - 1;
      constexpr std::uint64_t below = std::uint64_t{1} << bits;
      std::uint64_t word = 0;
      for (int have = 0; have < 64; have += bits) {
        std::uint64_t v = static_cast<std::uint64_t>(static_cast<R>(gen())) - lo;
        for (int rejected = 0; v >= below && rejected < 64; ++rejected)
          v = static_cast<std::uint64_t>(static_cast<R>(gen())) - lo;
        word = word << bits | (v & (below - 1));
      }
      return word;
    }
  }

  void* gen_;
  std::uint64_t (*next_)(void*);
};

}  // namespace skelwy

#endif  // SKELWY_RANDOM_H_
