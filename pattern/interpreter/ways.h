// Every way through a program, one walk of the interpreter each.
#ifndef SKELWY_PATTERN_INTERPRETER_WAYS_H_
#define SKELWY_PATTERN_INTERPRETER_WAYS_H_

#include <string>
#include <string_view>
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

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_INTERPRETER_WAYS_H_
