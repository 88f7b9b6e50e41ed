// The one interpreter of compiled programs. Every use of a pattern runs
// through it; the chooser (choosers.h) is the only thing that varies.
#ifndef SKELWY_PATTERN_INTERPRETER_INTERPRETER_H_
#define SKELWY_PATTERN_INTERPRETER_INTERPRETER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/interpreter/choosers.h"
#include "pattern/interpreter/output.h"
#include "pattern/interpreter/small_stack.h"
#include "pattern/program/program.h"
#include "pattern/random/bounded.h"
#include "pattern/wrappers/collapser.h"

namespace skelwy::internal {

/// A wrapper whose text is being written: where its text begins in the
/// output, or, for a reversal of valid UTF-8, its mark.
struct OpenWrapper {
  std::size_t at;
  Wrapper w;
};

/// Where a reversal's text begins or ends in the output, and the mark at
/// its other end.
struct ReversalMark {
  std::size_t pos;
  std::size_t partner;
};

/// What a run of the interpreter keeps between steps, and between the draws
/// of a batch.
struct Machine {
  SmallStack<const Step*> returns;
  SmallStack<OpenWrapper> wraps;
  // The reversals of the open nest, not yet written out.
  std::vector<ReversalMark> marks;
  std::string scratch;  // for the wrappers that cannot work in place
  // Work this draw may still take (see Spend), and whether it went past
  // it (its text is then dropped).
  std::uint64_t work_left = UINT64_MAX;
  bool over = false;
};

/// Takes `bytes` of the draw's work: bytes a text writes, or a wrapper or
/// the collapser goes over. False, and the draw marked over, when that is
/// more than is left.
inline bool Spend(Machine& m, std::size_t bytes) {
  // Once over, nothing more is done: a nest of wrappers does not go over
  // the text again at every level.
  if (m.over || bytes > m.work_left) {
    m.work_left = 0;
    m.over = true;
    return false;
  }
  m.work_left -= bytes;
  return true;
}

/// Where an open wrapper's text begins: a reversal of valid UTF-8 holds
/// its mark, which says.
inline std::size_t StartOf(const Program& p, const Machine& m, const OpenWrapper& o) {
  return o.w == Wrapper::kReverse && p.valid ? m.marks[o.at].pos : o.at;
}

/// Where a walk stands at a choice, for a chooser that looks (kSeesState):
/// the step, the pick of its run (from 1; 0 for a step that is no run), the
/// machine's stacks and the text so far. Two walks with the same key go on
/// alike: the same ways follow, and make the same names.
struct WalkState {
  const Program& program;
  const Machine& machine;
  const Output& out;
  std::size_t step;
  std::size_t pick;

  /// At least the size of the key.
  std::size_t KeyBound() const {
    return 5 * sizeof(std::uint64_t) + sizeof(std::uint32_t) * machine.returns.size() +
           2 * sizeof(std::uint64_t) * (machine.wraps.size() + machine.marks.size()) + out.size();
  }

  /// Writes the key to `key` (cleared first), with `scratch` for the text.
  ///
  /// Under the collapser, the text ahead of every open wrapper is never
  /// touched again but by the collapser of the whole draw, and collapsing
  /// it first changes nothing the whole draw's collapse would not: a run
  /// cut to its most stays at its most whatever follows. So that text is
  /// keyed collapsed, and walks that differ only in runs the collapser
  /// evens out meet. Only ASCII text is collapsed ahead: a byte that is
  /// not ASCII may be the first of a code point the text after it ends.
  void KeyInto(std::string& key, std::string& scratch) const {
    const OpenWrapper* const wraps = machine.wraps.data();
    const std::size_t open = machine.wraps.size();
    // The marks of a reversal's nest come after its start.
    const auto start = [&](const OpenWrapper& o) { return StartOf(program, machine, o); };
    std::string_view head = out.view(0).substr(0, open == 0 ? out.size() : start(wraps[0]));
    const std::string_view rest = out.view(head.size());
    std::size_t shift = 0;
    if (program.collapse && !head.empty()) {
      scratch.assign(head);
      scratch.append(16, '\0');  // CollapseAscii reads up to 16 bytes past the text
      const std::size_t n = CollapseAscii(scratch.data(), head.size());
      if (n != kNotAscii) {
        shift = head.size() - n;
        head = std::string_view(scratch.data(), n);
      }
    }
    key.clear();
    const auto put = [&key](std::uint64_t v) {
      key.append(reinterpret_cast<const char*>(&v), sizeof v);
    };
    put(step);
    put(pick);
    put(machine.returns.size());
    const Step* const* const returns = machine.returns.data();
    for (std::size_t i = 0; i < machine.returns.size(); ++i) {
      const std::uint32_t at = returns[i] == nullptr
                                   ? UINT32_MAX
                                   : static_cast<std::uint32_t>(returns[i] - program.steps.data());
      key.append(reinterpret_cast<const char*>(&at), sizeof at);
    }
    put(open);
    for (std::size_t i = 0; i < open; ++i) {
      put(start(wraps[i]) - shift);
      put(static_cast<std::uint64_t>(wraps[i].w));
    }
    put(machine.marks.size());
    for (const ReversalMark& m : machine.marks) {
      put(m.pos - shift);
      put(m.partner);
    }
    key.append(head);
    key.append(rest);
  }
};

/// Applies `w` to the text of `out` from `start` on.
void Finish(Wrapper w, std::size_t start, Output& out, std::string& scratch);

/// A kWrap step: notes where the wrapper's text begins.
void Wrap(const Program& p, Wrapper w, const Output& out, Machine& m);
/// The kUnwrap step `s`: applies the innermost open wrapper to its text. A
/// reversal of valid UTF-8 inside another is left to the outer one, which
/// writes the text of the whole nest once, each piece in its orientation.
/// A capitalizer takes the wrappers closed right after it over the same
/// text too, and returns how many steps it took besides its own.
std::size_t Unwrap(const Program& p, const Step* s, Output& out, Machine& m);

/// The collapser on the text of `out` from `start` on that CollapseAscii
/// found not to be ASCII.
inline void CollapseWide(std::size_t start, Output& out, std::string& scratch) {
  scratch.assign(out.view(start));
  CollapseTail(scratch, 0);
  out.Truncate(start);
  out.Append(scratch);
}

/// The collapser on the text of `out` from `start` on, decided in place for
/// ASCII text, as nearly every name is.
inline void Collapse(std::size_t start, Output& out, std::string& scratch) {
  const std::size_t n = CollapseAscii(out.data() + start, out.size() - start);
  if (n != kNotAscii) [[likely]] {
    out.Truncate(start + n);
    return;
  }
  CollapseWide(start, out, scratch);
}

/// Runs a program with `Chooser` choosing. With kCounted, every byte a
/// text writes and the collapser goes over is taken from the draw's work
/// as well as the wrappers' (Program::count_work says when a draw needs
/// it); a text past the work is not written, and the draw is dropped.
template <typename Chooser, bool kCounted = false>
class Interpreter {
 public:
  Interpreter(const Program& p, Chooser& chooser, Machine& m) : p_(p), c_(chooser), m_(m) {}

  /// Appends `count` draws to `out`, and where each begins and ends to
  /// bounds[0, 2 * count) unless bounds is nullptr. Draws may lie apart.
  /// Stops at a draw that goes past the program's work limit, which takes
  /// the words of a whole draw from the chooser and leaves no text; returns
  /// the draws made before it (`count` when none went past).
  std::size_t Draw(Output& out, std::size_t count, std::size_t* bounds) {
    // Text known to be ASCII is collapsed once the whole batch is written:
    // reading a draw back as one word straight after the narrower stores
    // that wrote it stalls until they reach the cache. A draw that shrinks
    // leaves a gap behind it.
    const bool later = p_.collapse && p_.ascii && bounds != nullptr && !kCounted;
    bool drawn = false;
    std::size_t made = count;
    if constexpr (Chooser::kFusedRuns && !kCounted) {
      if (p_.one_run) {
        DrawRuns(out, count, bounds, !later && p_.collapse);
        drawn = true;
      }
    }
    if (!drawn) {
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t start = out.size();
        // An uncounted draw cannot reach the limit: it has none, or no
        // wrapper and a walk within it (Program::count_work).
        if constexpr (kCounted) m_.work_left = p_.work_limit;
        Execute(out, p_.steps.data());
        if constexpr (kCounted) {
          if (p_.collapse) Spend(m_, out.size() - start);
          if (m_.over) [[unlikely]] {
            out.Truncate(start);
            m_.over = false;
            made = i;
            break;
          }
        }
        if (p_.collapse && !later) Collapse(start, out, m_.scratch);
        if (bounds != nullptr) {
          bounds[2 * i] = start;
          bounds[2 * i + 1] = out.size();
        }
      }
    }
    if (later) {
      for (std::size_t i = 0; i < made; ++i) {
        const std::size_t start = bounds[2 * i];
        bounds[2 * i + 1] = start + CollapseAscii(out.data() + start, bounds[2 * i + 1] - start);
      }
    }
    return made;
  }

  /// Appends the text of the kPick step at `entry`, with what it calls,
  /// without the collapser.
  void DrawStep(Output& out, const Step* entry) { DrawPick(out, entry->n, entry->at); }

  /// The same for a choice among the n bodies at targets[at].
  void DrawPick(Output& out, std::uint32_t n, std::uint32_t at) {
    Execute(out, p_.steps.data() + p_.targets[at + c_.Choose(n)]);
  }

 private:
  // A choice at step `s` (and pick `pick` of its run, from 1), shown with
  // the machine's state to a chooser that looks at it: the step, the two
  // stacks and the text say all that decides the rest of the walk, except
  // inside a table's body in a run, where the run's place is on the call
  // stack instead.
  std::size_t Choose(std::uint32_t n, const Step* s, std::size_t pick, const Output& out) {
    if constexpr (Chooser::kSeesState) {
      if (in_table_ == 0) {
        return c_.Choose(
            n, WalkState{p_, m_, out, static_cast<std::size_t>(s - p_.steps.data()), pick});
      }
    }
    return c_.Choose(n);
  }

  // Runs the body that begins at `entry` until it returns. A null return
  // address marks where this run began, so that a return needs no count
  // of the depth.
  void Execute(Output& out, const Step* entry) {
    const Step* const steps = p_.steps.data();
    const TextRef* const table = p_.table.data();
    const std::uint32_t* const targets = p_.targets.data();
    const char* const pool = p_.pool.data();
    m_.returns.Push(nullptr);
    for (const Step* s = entry;; ++s) {
      switch (s->op) {
        case Op::kText:
          if (Charge(s->n)) out.AppendFixed(pool + s->at, s->n);
          break;
        case Op::kPickText: {
          const std::size_t i = s->at + Choose(s->n, s, 0, out);
          if (!s->letters) [[likely]] {
            if (Charge(table[i].size)) out.AppendFixed(pool + table[i].offset, table[i].size);
          } else {
            AppendLetter(out, i);
          }
          break;
        }
        case Op::kRun:
          AppendRun(out, s);
          break;
        case Op::kTable:
          if constexpr (Chooser::kTables) {
            AppendTablePick(out, *s, c_.Choose(s->n));
            break;
          } else {
            m_.returns.Push(s);
            s = steps + targets[s->alt_at + Choose(s->alt_n, s, 0, out)] - 1;
            break;
          }
        case Op::kPick:
          m_.returns.Push(s);
          s = steps + targets[s->at + Choose(s->n, s, 0, out)] - 1;
          break;
        case Op::kReturn:
          s = m_.returns.Pop();
          if (s == nullptr) return;
          break;
        case Op::kWrap:
          Wrap(p_, s->wrapper, out, m_);
          break;
        case Op::kUnwrap:
          s += Unwrap(p_, s, out, m_);
          break;
      }
    }
  }

  void AppendRun(Output& out, const Step* s) {
    const Run& run = p_.runs[s->at];
    const RunPick* const first = p_.run_picks.data() + run.first;
    if constexpr (Chooser::kFusedRuns) {
      out.Ensure(run.size * kTextSlack);
      AppendFused(out, run, first, run.size * kTextSlack);
    } else {
      // A chooser that is no random generator takes the picks one by one.
      for (const RunPick* p = first; p != first + run.size; ++p) {
        if (p->alt_n == 0) {
          const std::size_t i = p->at + Choose(p->n, s, p - first + 1, out);
          if (p->letters) {
            AppendLetter(out, i);
          } else if (Charge(p_.table[i].size)) {
            out.AppendFixed(p_.pool.data() + p_.table[i].offset, p_.table[i].size);
          }
        } else if constexpr (Chooser::kTables) {
          AppendTablePick(out, *p, c_.Choose(p->n));
        } else {
          // The pick a table stands for, and the body it takes. Nothing
          // inside a table's subtree is a table itself, so this goes one
          // level deep at most.
          const std::uint32_t body =
              p_.targets[p->alt_at + Choose(p->alt_n, s, p - first + 1, out)];
          ++in_table_;
          Execute(out, p_.steps.data() + body);
          --in_table_;
        }
      }
    }
  }

  // Entry i of the dictionary's table.
  void AppendLetter(Output& out, std::size_t i) {
    const TextRef& t = p_.letters->table[i];
    if (Charge(t.size)) out.AppendFixed(p_.letters->pool.data() + t.offset, t.size);
  }

  // Pick i of a kTable step or run pick: its table's text, or, where the
  // table was not laid out, the same text walked.
  template <typename Pick>
  void AppendTablePick(Output& out, const Pick& pick, std::uint64_t i) {
    if (pick.at != kNoTable) [[likely]] {
      const TextRef& t = p_.table[pick.at + static_cast<std::size_t>(i)];
      if (Charge(t.size)) out.AppendFixed(p_.pool.data() + t.offset, t.size);
    } else {
      AppendWalked(out, pick.n, pick.alt_n, pick.alt_at, i);
    }
  }

  // Pick i below n of a kTable without its table: its choice among the
  // alt_n bodies at targets[alt_at] walked on i's digits, which makes the
  // text the table would hold at i.
  void AppendWalked(Output& out, std::uint32_t n, std::uint32_t alt_n, std::uint32_t alt_at,
                    std::uint64_t i) {
    DigitChooser digits(i, n);
    Interpreter<DigitChooser, kCounted>(p_, digits, m_).DrawPick(out, alt_n, alt_at);
  }

  // The one loop of a run drawn by a random generator: the picks [first,
  // last) from one word of `word()`, each pick's index handed to `take`,
  // drawn again from the next word, after `undo` takes back what `take`
  // wrote, while the word's low part is rejected.
  // The bounds are taken by value: read through a reference, they would be
  // loaded again after every char store.
  template <typename Word, typename Take, typename Undo>
  [[gnu::always_inline]] static void PickRun(Word&& word, const RunPick* first, const RunPick* last,
                                             std::uint64_t threshold, Take&& take, Undo&& undo) {
    for (int rejected = 0;;) {
      const std::uint64_t low = SplitWord<std::uint64_t, Uint128>(
          word(), first, last, [](const RunPick& p) { return std::uint64_t{p.n}; }, take);
      if (low >= threshold) [[likely]]
        return;
      if (++rejected > kMostRejections) return;  // a broken generator: see bounded.h
      undo();
    }
  }

  // One draw of the run's picks, with room made for their texts; after a
  // long text or a walked pick, room for `room` bytes is made again.
  [[gnu::always_inline]] void AppendFused(Output& out, const Run& run, const RunPick* first,
                                          std::size_t room) {
    const TextRef* const table = p_.table.data();
    const char* const pool = p_.pool.data();
    const TextRef* const letter_table = p_.letters == nullptr ? table : p_.letters->table.data();
    const char* const letter_pool = p_.letters == nullptr ? pool : p_.letters->pool.data();
    const std::size_t start = out.size();
    PickRun([&] { return c_.Word(); }, first, first + run.size, run.threshold,
            [&](const RunPick& p, std::uint64_t i) {
              if (p.at == kNoTable) [[unlikely]] {
                AppendWalked(out, p.n, p.alt_n, p.alt_at, i);
                out.Ensure(room);
                return;
              }
              const bool own = !p.letters;
              const TextRef& t = (own ? table : letter_table)[p.at + static_cast<std::size_t>(i)];
              const char* const from = (own ? pool : letter_pool) + t.offset;
              if (!Charge(t.size)) return;
              if (t.size <= kTextSlack) [[likely]] {
                out.AppendShort(from, t.size);
              } else {
                out.Append(std::string_view(from, t.size));
                out.Ensure(room);
              }
            },
            [&] { out.Truncate(start); });
  }

  // The common shape, the whole draw one run: the run's steps without the
  // stepping, and room made once for all the draws but those that meet a
  // long text. Collapsed here when `collapse`.
  void DrawRuns(Output& out, std::size_t count, std::size_t* bounds, bool collapse) {
    // The generator, and where the text ends, are held in locals for the
    // batch: in memory they would be stored and loaded again around every
    // text copied, since a char store may alias anything.
    auto gen = c_.source();
    if (p_.letters == nullptr) {
      DrawRunsFrom<false>(gen, out, count, bounds, collapse);
    } else {
      DrawRunsFrom<true>(gen, out, count, bounds, collapse);
    }
    c_.source() = gen;
  }

  // In line, or the generator is a reference again. With kLetters, picks
  // may take the dictionary's texts; a program without is drawn as if no
  // dictionary were shared.
  template <bool kLetters, typename Gen>
  [[gnu::always_inline]] void DrawRunsFrom(Gen& gen, Output& out, std::size_t count,
                                           std::size_t* bounds, bool collapse) {
    const Run& run = p_.runs[p_.steps[0].at];
    const RunPick* const first = p_.run_picks.data() + run.first;
    const RunPick* const last = first + run.size;
    const std::uint64_t threshold = run.threshold;
    const TextRef* const own_table = p_.table.data();
    const std::uint64_t* const own_literals = p_.literals.data();
    const char* const own_pool = p_.pool.data();
    const TextRef* const letter_table = kLetters ? p_.letters->table.data() : own_table;
    const std::uint64_t* const letter_literals =
        kLetters ? p_.letters->literals.data() : own_literals;
    const char* const letter_pool = kLetters ? p_.letters->pool.data() : own_pool;
    const std::size_t most = run.size * kTextSlack;  // a draw of short texts
    out.Ensure(count * most);
    char* data = out.data();
    std::size_t size = out.size();
    for (std::size_t c = 0; c < count; ++c) {
      const std::size_t start = size;
      PickRun([&] { return static_cast<std::uint64_t>(gen()); }, first, last, threshold,
              [&](const RunPick& p, std::uint64_t i) {
                const std::size_t at = p.at + static_cast<std::size_t>(i);
                const bool shared = kLetters && p.letters;
                const TextRef* const table = shared ? letter_table : own_table;
                const std::uint64_t* const literals = shared ? letter_literals : own_literals;
                const char* const pool = shared ? letter_pool : own_pool;
                // The word's last byte lands past the text, where the next
                // text or the slack goes.
                const std::uint64_t literal = literals[at];
                const unsigned n = LiteralSize(literal);
                if (n != kLongLiteral) [[likely]] {
                  std::memcpy(data + size, &literal, sizeof literal);
                  size += n;
                  return;
                }
                const TextRef& t = table[at];
                if (t.size <= kTextSlack) {
                  std::memcpy(data + size, pool + t.offset, kTextSlack);
                  size += t.size;
                } else {
                  out.Truncate(size);
                  out.Append(std::string_view(pool + t.offset, t.size));
                  out.Ensure((count - c) * most);
                  data = out.data();
                  size = out.size();
                }
              },
              [&] { size = start; });
      if (collapse) {
        const std::size_t n = CollapseAscii(data + start, size - start);
        if (n != kNotAscii) [[likely]] {
          size = start + n;
        } else {
          out.Truncate(size);
          CollapseWide(start, out, m_.scratch);
          out.Ensure((count - c) * most);
          data = out.data();
          size = out.size();
        }
      }
      if (bounds != nullptr) {
        bounds[2 * c] = start;
        bounds[2 * c + 1] = size;
      }
    }
    out.Truncate(size);
  }

  // Takes the bytes a text writes from the draw's work, where it counts
  // them; false when they are past it, and the text is not written.
  [[gnu::always_inline]] bool Charge(std::size_t bytes) {
    if constexpr (kCounted) return Spend(m_, bytes);
    return true;
  }

  const Program& p_;
  Chooser& c_;
  Machine& m_;
  std::size_t in_table_ = 0;  // table bodies being run inside a run
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_INTERPRETER_INTERPRETER_H_
