// Draws from a generator into a text: one appended to a string, or a batch
// of them, in runs of the interpreter.
#include <algorithm>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "pattern/batches/crew.h"
#include "pattern/interpreter/choosers.h"
#include "pattern/interpreter/interpreter.h"
#include "pattern/names/slab.h"
#include "pattern/pattern_impl.h"
#include "skelwy/pattern.h"

namespace skelwy {
namespace {

using internal::Interpreter;
using internal::Machine;
using internal::Output;
using internal::Program;

// What a run of draws made: where the text ends, and how many draws were
// made, fewer than asked when one went past the work limit.
struct Drawn {
  std::size_t end;
  std::size_t made;
};

template <bool kCounted, typename Chooser, typename Room>
Drawn RunDraws(const Program& p, Chooser& chooser, Room& room, std::size_t used, std::size_t count,
               std::size_t* bounds) {
  Machine m;
  Output out(room, used);
  Interpreter<Chooser, kCounted> run(p, chooser, m);
  const std::size_t made = run.Draw(out, count, bounds);
  return {out.size(), made};
}

// Runs `count` draws of `p` into `room` from byte `used` on, with the
// pattern's index function when it has one and `gen` otherwise, counting
// every byte of a draw's work where the program asks for it.
template <typename Gen, typename Room>
Drawn DrawInto(const Program& p, const IndexFunction& index, Gen& gen, Room& room, std::size_t used,
               std::size_t count, std::size_t* bounds) {
  if (index) {
    internal::IndexChooser chooser(index);
    return p.count_work ? RunDraws<true>(p, chooser, room, used, count, bounds)
                        : RunDraws<false>(p, chooser, room, used, count, bounds);
  }
  internal::RandomChooser<Gen> chooser(gen);
  return p.count_work ? RunDraws<true>(p, chooser, room, used, count, bounds)
                      : RunDraws<false>(p, chooser, room, used, count, bounds);
}

// Drawing writes only past the text already in `out`, so cutting it back
// undoes a draw that throws: the text is as it was, as Pattern promises.
// False when the draw went past the work limit.
template <typename Gen>
bool Append(const Program& p, const IndexFunction& index, std::string& out, Gen& gen) {
  const std::size_t before = out.size();
  try {
    const Drawn drawn = DrawInto(p, index, gen, out, before, 1, nullptr);
    out.resize(drawn.end);
    return drawn.made != 0;
  } catch (...) {
    out.resize(before);
    throw;
  }
}

// Draws per run of the interpreter in a batch: a run makes room for all its
// draws at once, and the most that room can come to must stay far from
// overflowing a size_t, on 32-bit targets too. Splitting a batch changes no
// draw, since the generator carries on from one run to the next.
constexpr std::size_t kDrawsPerRun = std::size_t{1} << 16;

}  // namespace

namespace internal {

void ReserveBounds(BatchBounds& bounds, std::size_t size) {
  // A large batch's bounds are fresh memory that resizing first touches:
  // in huge pages, a fault for every 2 MiB rather than every 4 KiB.
  // Grown as the vector would grow itself, twice as large, so that a batch
  // made of many calls is copied a few times only.
  if (size <= bounds.capacity() || size < (std::size_t{1} << 20)) return;
  const std::size_t room = std::max(size, std::min(bounds.max_size(), 2 * bounds.capacity()));
  bounds.reserve(room);
  slab::AdviseHuge(bounds.data() + bounds.size(), (room - bounds.size()) * sizeof(std::size_t));
}

DrawnRun DrawRun(const Pattern& pattern, RandomSource& gen, BatchText& room, std::size_t used,
                 std::size_t count, std::size_t* bounds) {
  const Drawn drawn =
      DrawInto(PatternAccess::ProgramOf(pattern), IndexFunction(), gen, room, used, count, bounds);
  return {drawn.end, drawn.made};
}

}  // namespace internal

namespace {

using internal::ReserveBounds;

// Appends up to `count` draws to the batch; false when a draw went past
// the work limit, which ends the batch after the draws before it.
template <typename Gen>
bool Batched(const Program& p, const IndexFunction& index, std::size_t count, Gen& gen,
             std::size_t padding, internal::BatchText& text, std::size_t& used,
             internal::BatchBounds& bounds) {
  const std::size_t first = bounds.size();
  // Checked before 2 * count can wrap: bounds for that many texts could
  // never be held, which is running out of memory.
  if (count > (bounds.max_size() - first) / 2) throw std::bad_alloc();
  ReserveBounds(bounds, first + 2 * count);
  bounds.resize(first + 2 * count);
  std::size_t end = used;
  bool whole = true;
  try {
    for (std::size_t done = 0; done < count;) {
      const std::size_t n = std::min(count - done, kDrawsPerRun);
      const Drawn drawn = DrawInto(p, index, gen, text, end, n, bounds.data() + first + 2 * done);
      end = drawn.end;
      done += drawn.made;
      if (drawn.made < n) {
        bounds.resize(first + 2 * done);
        count = done;
        whole = false;
      }
    }
    // Drawing leaves room past the last text, and later texts past the
    // others, enough for any padding a word-wise reader asks for but a
    // larger one.
    if (count > 0 && text.size() - end < padding) {
      if (padding > text.max_size() - end) throw std::bad_alloc();
      text.resize(end + padding);
    }
  } catch (...) {
    bounds.resize(first);
    throw;
  }
  used = end;
  return whole;
}

}  // namespace

bool Pattern::AppendDraw(std::string& out, RandomSource& gen) const {
  return Append(impl_->program, impl_->index, out, gen);
}
bool Pattern::AppendDraw(std::string& out, BitSource gen) const {
  return Append(impl_->program, impl_->index, out, gen);
}

bool Pattern::BatchDraws(std::size_t count, RandomSource& gen, Batch& out) const {
  return Batched(impl_->program, impl_->index, count, gen, out.padding_, out.text_, out.used_,
                 out.bounds_);
}
bool Pattern::BatchDraws(std::size_t count, BitSource gen, Batch& out) const {
  return Batched(impl_->program, impl_->index, count, gen, out.padding_, out.text_, out.used_,
                 out.bounds_);
}

}  // namespace skelwy
