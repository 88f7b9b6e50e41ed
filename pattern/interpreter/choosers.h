// Who chooses at each choice point of a program: the one thing that differs
// between drawing at random, drawing through a caller's index function,
// enumerating every way through a pattern and walking a group of groups on
// the digits of its one pick.
//
// A chooser has Choose(n), an index in [0, n) for n > 0, and three flags:
// with kTables it takes a kTable step's table rather than its pick, with
// kFusedRuns it draws a kRun's picks from one word (Word()), and with
// kSeesState it is asked Choose(n, state) with where the walk stands
// (WalkState, interpreter.h) wherever the machine's state says it.
#ifndef SKELWY_PATTERN_INTERPRETER_CHOOSERS_H_
#define SKELWY_PATTERN_INTERPRETER_CHOOSERS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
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
  static constexpr bool kSeesState = false;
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
  static constexpr bool kSeesState = false;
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
  static constexpr bool kSeesState = false;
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

/// The choices of a walk, each an index below its bound, moved on to those
/// of the next way depth first: the last choice that can go one further
/// does, and those after it are dropped. False after the last way.
template <typename Choices>
bool AdvanceChoices(Choices& choices) {
  while (!choices.empty() && choices.back().index + 1 == choices.back().n) choices.pop_back();
  if (choices.empty()) return false;
  ++choices.back().index;
  return true;
}

/// Replays the choices of the previous walk up to the last one it advanced,
/// and takes the first alternative at every choice after that: walking once
/// per Advance visits the ways through a program one by one, depth first.
template <bool Tables>
class Odometer {
 public:
  static constexpr bool kTables = Tables;
  static constexpr bool kFusedRuns = false;
  static constexpr bool kSeesState = false;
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
  bool Advance() { return AdvanceChoices(choices_); }

 private:
  std::vector<Choice> choices_;
  std::size_t pos_ = 0;
};

/// The Odometer for distinct names. At each choice it meets for the first
/// time it keys where the walk stands (WalkState); a walk that comes to a
/// state an earlier walk keyed is cut off there (cut()), since the same
/// ways, and names, follow from it, and the walks depth first have already
/// gone through all of them. What it skips is never a name the others
/// miss, and the names come first in the same order as the Odometer's.
///
/// A key costs its bytes and kKeyCost more of `work`, and is kept only
/// while `work` stays within `most` and the keys' own work within
/// `keys_most`, so that work is left for walks when keys are long: the
/// keys are its memory.
class PruningOdometer {
 public:
  static constexpr bool kTables = false;
  static constexpr bool kFusedRuns = false;
  static constexpr bool kSeesState = true;
  static constexpr std::uint64_t kKeyCost = 64;
  using Choice = Odometer<false>::Choice;

  PruningOdometer(std::uint64_t& work, std::uint64_t most, std::uint64_t keys_most)
      : work_(work), most_(most), keys_most_(keys_most) {}

  std::size_t Choose(std::uint32_t n) {
    if (cut_) return 0;
    if (pos_ == choices_.size()) choices_.push_back({0, n});
    return choices_[pos_++].index;
  }
  template <typename State>
  std::size_t Choose(std::uint32_t n, const State& at) {
    if (cut_) return 0;
    if (pos_ < choices_.size()) return choices_[pos_++].index;
    const std::uint64_t cost = at.KeyBound() + kKeyCost;
    if (work_ <= most_ && cost <= most_ - work_ && cost <= keys_most_ - keys_work_) {
      work_ += cost;
      keys_work_ += cost;
      at.KeyInto(key_, scratch_);
      if (!seen_.insert(key_).second) {
        // Every way on from here is walked already: this choice is spent.
        cut_ = true;
        choices_.push_back({n - 1, n});
        ++pos_;
        return 0;
      }
    }
    choices_.push_back({0, n});
    return choices_[pos_++].index;
  }

  /// Before each walk.
  void Rewind() {
    pos_ = 0;
    cut_ = false;
  }
  /// Whether the walk just made was cut off: its text is no name.
  bool cut() const { return cut_; }
  /// Moves to the next way not yet cut off; false after the last.
  bool Advance() { return AdvanceChoices(choices_); }

 private:
  std::uint64_t& work_;
  const std::uint64_t most_;
  const std::uint64_t keys_most_;
  std::uint64_t keys_work_ = 0;
  std::vector<Choice> choices_;
  std::size_t pos_ = 0;
  bool cut_ = false;
  std::unordered_set<std::string> seen_;
  std::string key_;
  std::string scratch_;
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_INTERPRETER_CHOOSERS_H_
