// Every way through a program, one walk of the interpreter each; and every
// distinct name, walking each state of the machine once.
#ifndef SKELWY_PATTERN_INTERPRETER_WAYS_H_
#define SKELWY_PATTERN_INTERPRETER_WAYS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/interpreter/choosers.h"
#include "pattern/interpreter/interpreter.h"
#include "pattern/program/program.h"
#include "pattern/tree/tree.h"
#include "skelwy/options.h"

namespace skelwy::internal {

/// Calls each(text, choices) for every way through the whole draw (with
/// `entry` nullptr) or through the single step `entry`, in depth-first
/// order, the choices being those the way made. With Tables, a kTable step
/// counts as a choice among its table's texts, as a random draw takes it;
/// without, as the pick it stands for. Stops when `each` returns false, and
/// then returns false.
/// Where the program counts a draw's work (Program::count_work), so does
/// each walk, and a way of the whole draw past the limit is left out: its
/// draw makes no name, and an empty text would be one the pattern may not
/// make.
template <bool Tables, bool kCounted, typename Each>
bool ForEachWayCounted(const Program& p, const Step* entry, Each&& each) {
  Odometer<Tables> ways;
  Machine m;
  std::string room;
  Interpreter<Odometer<Tables>, kCounted> run(p, ways, m);
  do {
    ways.Rewind();
    Output out(room, 0);
    if (entry == nullptr) {
      if (run.Draw(out, 1, nullptr) == 0) continue;
    } else {
      run.DrawStep(out, entry);
    }
    if (!each(out.view(0), ways.choices())) return false;
  } while (ways.Advance());
  return true;
}

template <bool Tables, typename Each>
bool ForEachWay(const Program& p, const Step* entry, Each&& each) {
  return p.count_work ? ForEachWayCounted<Tables, true>(p, entry, each)
                      : ForEachWayCounted<Tables, false>(p, entry, each);
}

/// The most work one walk of the whole draw can take, the collapser
/// included, in steps and bytes written, with a wrapper's bytes counted
/// again where it finishes: what a walk is charged before it is made.
/// Found from the program as laid out, without the wrappers it leaves out,
/// in one pass.
std::uint64_t WalkCost(const Program& p);

/// How a walk within a budget ended: the work it took (never more than the
/// budget), and whether it went through to the last way.
struct Walked {
  std::uint64_t work = 0;
  bool complete = false;
  bool interrupted = false;  // the caller's Interrupt asked to stop
};

/// Polls an Interrupt before the first walk and then each time the work
/// has grown by kEvery units since the last poll, so that a caller's check
/// costs nothing next to the walks.
class InterruptPoll {
 public:
  static constexpr std::uint64_t kEvery = std::uint64_t{1} << 16;
  explicit InterruptPoll(const Interrupt& interrupt) noexcept : interrupt_(interrupt) {}
  /// Whether to stop, with `work` done so far; sets `walked.interrupted`.
  bool Stop(Walked& walked) {
    if (interrupt_.check == nullptr || walked.work < next_) return false;
    next_ = SaturatingAdd(walked.work, kEvery);
    walked.interrupted = interrupt_.Requested();
    return walked.interrupted;
  }

 private:
  const Interrupt& interrupt_;
  std::uint64_t next_ = 0;
};

/// What is called with each way's or name's text; false stops the walk.
using Visit = std::function<bool(std::string_view)>;

/// Calls each(text) for every way through the whole draw, as ForEachWay
/// does, until `each` returns false or the next walk, at WalkCost (found
/// once, when compiling: Program::walk_cost), would take the work past
/// `most`.
Walked ForEachWayWithin(const Program& p, std::uint64_t most, const Interrupt& interrupt,
                        const Visit& each);

/// Calls each(name) once for every distinct name of the whole draw,
/// collapsed when the program collapses, in the order of the first way
/// that makes it, until `each` returns false or the next walk would take
/// the work past `most`. A walk costs WalkCost, and a state keyed or a name
/// kept its bytes and PruningOdometer::kKeyCost: memory stays proportional
/// to the work. States are keyed with at most half of `most`.
Walked ForEachDistinctName(const Program& p, std::uint64_t most, const Interrupt& interrupt,
                           const Visit& each);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_INTERPRETER_WAYS_H_
