// A compiled pattern: an immutable program that draws names.
//
// Compile once, then draw from as many threads as you like: every const
// member is safe to call concurrently, and the randomness comes from the
// generator handed to each call (or from the pattern's index function).
// Nothing here throws but std::bad_alloc, when memory runs out.
//
// Same seed, same names: the names drawn from a generator, and the random
// words they take from it, depend only on the pattern, on the options that
// change text (collapse, dictionary) and on the generator's words, never on
// the table budget, the build or the platform. Within a major version,
// RandomSource(seed) gives the same names natively, in WebAssembly and
// through every binding; a change of that stream is a new major version.
//
//   skelwy::Result<skelwy::Pattern> p = skelwy::Pattern::Compile("!BVs<v|(dim)>");
//   if (!p.ok()) { std::cerr << p.error().Text() << '\n'; return 1; }
//   skelwy::RandomSource gen(2024);
//   std::string name = p->Draw(gen);
#ifndef SKELWY_PATTERN_H_
#define SKELWY_PATTERN_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "skelwy/error.h"
#include "skelwy/export.h"
#include "skelwy/options.h"
#include "skelwy/random.h"

namespace skelwy {

/// Texts drawn into one buffer, for drawing many names without a string each.
class SKELWY_API Batch {
 public:
  /// Every text is followed by at least this many readable bytes, so that
  /// a caller may load it in whole 16-byte words.
  static constexpr std::size_t kPadding = 16;

  Batch() = default;

  std::size_t size() const noexcept { return bounds_.size() / 2; }
  bool empty() const noexcept { return bounds_.empty(); }
  std::string_view operator[](std::size_t i) const noexcept {
    return std::string_view(text_.data() + bounds_[2 * i], bounds_[2 * i + 1] - bounds_[2 * i]);
  }
  /// Drops the texts and keeps the memory.
  void clear() noexcept {
    used_ = 0;
    bounds_.clear();
  }

 private:
  friend class Pattern;
  std::string text_;  // its size is the room; used_ bytes hold the texts
  std::size_t used_ = 0;
  std::vector<std::size_t> bounds_;  // where each text begins and ends
};

/// How many distinct names a pattern can make, as far as was counted.
struct NameCount {
  enum class Bound : std::uint8_t {
    kExact,     // exactly `count`
    kMoreThan,  // more than `count`, the cap asked for
    kAtLeast,   // at least `count`: too many ways through the pattern to count them all
  };
  std::uint64_t count = 0;
  Bound bound = Bound::kExact;
};

class SKELWY_API Pattern {
 public:
  /// Compiles `pattern`. Leading and trailing white space is trimmed first.
  [[nodiscard]] static Result<Pattern> Compile(std::string_view pattern,
                                               const Options& options = {});

  /// One name. With an index function in the options, the choices come from
  /// it and `gen` is not used.
  [[nodiscard]] std::string Draw(RandomSource& gen) const;
  [[nodiscard]] std::string Draw(BitSource& gen) const;
  template <std::uniform_random_bit_generator G>
  [[nodiscard]] std::string Draw(G& gen) const {
    BitSource bits(gen);
    return Draw(bits);
  }
  /// One name from the options' index function; a pattern compiled without
  /// one draws from a generator seeded from std::random_device at each call.
  [[nodiscard]] std::string Draw() const;

  /// Appends one name to `out`: the same draws and text as Draw(gen).
  void AppendTo(std::string& out, RandomSource& gen) const;
  void AppendTo(std::string& out, BitSource& gen) const;
  template <std::uniform_random_bit_generator G>
  void AppendTo(std::string& out, G& gen) const {
    BitSource bits(gen);
    AppendTo(out, bits);
  }

  /// Appends `count` names to `out`, drawing exactly as `count` calls of
  /// AppendTo would.
  void DrawBatch(std::size_t count, RandomSource& gen, Batch& out) const;
  void DrawBatch(std::size_t count, BitSource& gen, Batch& out) const;
  template <std::uniform_random_bit_generator G>
  void DrawBatch(std::size_t count, G& gen, Batch& out) const {
    BitSource bits(gen);
    DrawBatch(count, bits, out);
  }

  /// The distinct names of `count` draws, in the order first drawn. Stops
  /// drawing once every name the pattern can make is in hand, which leaves
  /// the same list as drawing on would.
  [[nodiscard]] std::vector<std::string> DistinctNames(std::int64_t count, RandomSource& gen) const;
  [[nodiscard]] std::vector<std::string> DistinctNames(std::int64_t count, BitSource& gen) const;
  template <std::uniform_random_bit_generator G>
  [[nodiscard]] std::vector<std::string> DistinctNames(std::int64_t count, G& gen) const {
    BitSource bits(gen);
    return DistinctNames(count, bits);
  }

  /// The number of distinct names the pattern can make, counted exactly up
  /// to `cap`.
  [[nodiscard]] NameCount CountNames(std::uint64_t cap) const;

  /// The number of ways through the pattern (one per combination of
  /// choices), or `cap` + 1 when there are more than `cap`. Found in one pass
  /// over the program, without drawing.
  [[nodiscard]] std::uint64_t CountWays(std::uint64_t cap) const;

  /// Calls `visit` once for every distinct name, in the order of the ways
  /// through the pattern, when there are at most `max_ways` ways; returns
  /// false, and visits nothing, when there are more.
  bool ForEachName(std::uint64_t max_ways,
                   const std::function<void(std::string_view)>& visit) const;

  /// The same for every way, so a name that several ways make comes once
  /// for each of them: for a caller that keeps the names in a set of its own.
  bool ForEachWay(std::uint64_t max_ways,
                  const std::function<void(std::string_view)>& visit) const;

  /// Whether the options gave an index function.
  bool has_index_function() const noexcept;

 private:
  struct Impl;
  explicit Pattern(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  friend struct PatternAccess;  // the engine's tests, which read the compiled program
  std::shared_ptr<const Impl> impl_;
};

}  // namespace skelwy

#endif  // SKELWY_PATTERN_H_
