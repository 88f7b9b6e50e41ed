// Who chooses at each choice point of a program: the one thing that differs
// between drawing at random, drawing through a caller's index function,
// enumerating every way through a pattern and walking a group of groups on
// the digits of its one pick.
//
// A chooser has Choose(n), an index in [0, n) for n > 0, and two flags: with
// kTables it takes a kTable step's table rather than its pick, and with
// kFusedRuns it draws a kRun's picks from one word (Word()).
#ifndef SKELWY_PATTERN_INTERPRETER_CHOOSERS_H_
#define SKELWY_PATTERN_INTERPRETER_CHOOSERS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pattern/random/bounded.h"
#include "skelwy/options.h"

namespace skelwy::internal {

/// Draws from a generator of 64-bit words (RandomSource, BitSource).
template <typename Gen>
class RandomChooser {
 public:
  static constexpr bool kTables = true;
  static constexpr bool kFusedRuns = true;
  explicit RandomChooser(Gen& gen) : gen_(gen) {}
  std::size_t Choose(std::uint32_t n) {
    return static_cast<std::size_t>(PickBelow<std::uint64_t, Uint128>(gen_, std::uint64_t{n}));
  }
  std::uint64_t Word() { return gen_(); }
  Gen& source() { return gen_; }

 private:
  Gen& gen_;
};

/// Asks the caller's index function, once per choice in pre-order.
class IndexChooser {
 public:
  static constexpr bool kTables = false;
  static constexpr bool kFusedRuns = false;
  explicit IndexChooser(const IndexFunction& fn) : fn_(fn) {}
  std::size_t Choose(std::uint32_t n) {
    // An answer out of range must not read past a list: it is folded back in.
    const std::int64_t sn = n;
    std::int64_t i = fn_(sn);
    if (i < 0 || i >= sn) i = ((i % sn) + sn) % sn;
    return static_cast<std::size_t>(i);
  }

 private:
  const IndexFunction& fn_;
};

/// Takes the digits of one pick i below n, as a kTable's choice walked
/// without its table does: a choice among m, with the span s left (n at
/// first), takes i / (s / m), and leaves i mod (s / m) and the span s / m to
/// the next. Every way's odds divide n, so s / m is whole.
class DigitChooser {
 public:
  static constexpr bool kTables = false;
  static constexpr bool kFusedRuns = false;
  DigitChooser(std::uint64_t i, std::uint64_t n) : i_(i), span_(n) {}
  std::size_t Choose(std::uint32_t m) {
    span_ /= m;
    const std::uint64_t digit = i_ / span_;
    i_ %= span_;
    return static_cast<std::size_t>(digit);
  }

 private:
  std::uint64_t i_;
  std::uint64_t span_;
};

/// Replays the choices of the previous walk up to the last one it advanced,
/// and takes the first alternative at every choice after that: walking once
/// per Advance visits the ways through a program one by one, depth first.
template <bool Tables>
class Odometer {
 public:
  static constexpr bool kTables = Tables;
  static constexpr bool kFusedRuns = false;
  struct Choice {
    std::uint32_t index;
    std::uint32_t n;
  };

  std::size_t Choose(std::uint32_t n) {
    if (pos_ == choices_.size()) choices_.push_back({0, n});
    return choices_[pos_++].index;
  }

  /// Before each walk.
  void Rewind() { pos_ = 0; }
  /// The choices of the walk just made.
  const std::vector<Choice>& choices() const { return choices_; }
  /// Moves to the next way; false after the last.
  bool Advance() {
    while (!choices_.empty() && choices_.back().index + 1 == choices_.back().n) choices_.pop_back();
    if (choices_.empty()) return false;
    ++choices_.back().index;
    return true;
  }

 private:
  std::vector<Choice> choices_;
  std::size_t pos_ = 0;
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_INTERPRETER_CHOOSERS_H_
