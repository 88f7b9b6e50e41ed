// Every way through a program, one walk of the interpreter each; and every
// distinct name, walking each state of the machine once.
#ifndef SKELWY_PATTERN_INTERPRETER_WAYS_H_
#define SKELWY_PATTERN_INTERPRETER_WAYS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "pattern/interpreter/choosers.h"
#include "pattern/interpreter/interpreter.h"
#include "pattern/program/program.h"

namespace skelwy::internal {

/// Calls each(text, choices) for every way through the whole draw (with
/// `entry` nullptr) or through the single step `entry`, in depth-first
/// order, the choices being those the way made. With Tables, a kTable step
/// counts as a choice among its table's texts, as a random draw takes it;
/// without, as the pick it stands for. Stops when `each` returns false, and
/// then returns false.
template <bool Tables, typename Each>
bool ForEachWay(const Program& p, const Step* entry, Each&& each) {
  Odometer<Tables> ways;
  Machine m;
  std::string room;
  Interpreter<Odometer<Tables>> run(p, ways, m);
  do {
    ways.Rewind();
    Output out(room, 0);
    if (entry == nullptr) {
      run.Draw(out, 1, nullptr);
    } else {
      run.DrawStep(out, entry);
    }
    if (!each(out.view(0), ways.choices())) return false;
  } while (ways.Advance());
  return true;
}

/// How a walk within a budget ended: the work it took (never more than the
/// budget), and whether it went through to the last way.
struct Walked {
  std::uint64_t work = 0;
  bool complete = false;
};

/// Calls each(text) for every way through the whole draw, as ForEachWay
/// does, until `each` returns false or the next walk, at the program's
/// longest walk, would take the work past `most`.
template <typename Each>
Walked ForEachWayWithin(const Program& p, std::uint64_t most, Each&& each) {
  Walked walked;
  Odometer<false> ways;
  Machine m;
  std::string room;
  Interpreter<Odometer<false>> run(p, ways, m);
  do {
    if (p.longest_walk > most - walked.work) return walked;
    walked.work += p.longest_walk;
    ways.Rewind();
    Output out(room, 0);
    run.Draw(out, 1, nullptr);
    if (!each(out.view(0))) return walked;
  } while (ways.Advance());
  walked.complete = true;
  return walked;
}

/// Calls each(name) once for every distinct name of the whole draw,
/// collapsed when the program collapses, in the order of the first way
/// that makes it, until `each` returns false or the next walk, key or name
/// would take the work past `most`. A walk costs the program's longest
/// walk, and a state keyed or a name kept its bytes and
/// PruningOdometer::kKeyCost: memory stays proportional to the work.
template <typename Each>
Walked ForEachDistinctName(const Program& p, std::uint64_t most, Each&& each) {
  Walked walked;
  PruningOdometer ways(walked.work, most);
  Machine m;
  std::string room;
  std::unordered_set<std::string> names;
  Interpreter<PruningOdometer> run(p, ways, m);
  do {
    if (p.longest_walk > most - walked.work) return walked;
    walked.work += p.longest_walk;
    ways.Rewind();
    Output out(room, 0);
    run.Draw(out, 1, nullptr);
    if (ways.cut()) continue;
    const std::string_view name = out.view(0);
    const std::uint64_t cost = name.size() + PruningOdometer::kKeyCost;
    if (cost > most - walked.work) return walked;
    walked.work += cost;
    if (names.emplace(name).second && !each(name)) return walked;
  } while (ways.Advance());
  walked.complete = true;
  return walked;
}

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_INTERPRETER_WAYS_H_
