#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "pattern/interpreter/interpreter.h"
#include "pattern/wrappers/capitalizer.h"
#include "pattern/wrappers/reverser.h"

namespace skelwy::internal {
namespace {

// Writes out the nest of reversals whose outermost one has the mark `open`
// and the last mark: the text between two marks is one piece, which a
// reversal above it turns. Walking the pieces from the outer end, a
// reversal met on the way is entered at its other end with the direction
// turned, and left the same way, so each piece is read once, forwards
// under an even number of reversals and backwards under an odd one. The
// text stays as long: it is valid UTF-8, and each code point keeps its
// bytes.
void WriteOut(std::size_t open, Output& out, Machine& m) {
  const std::vector<ReversalMark>& marks = m.marks;
  const std::size_t start = marks[open].pos;
  const std::size_t close = marks.size() - 1;
  std::string& s = m.scratch;
  s.clear();
  s.reserve(marks[close].pos - start);
  const char* const text = out.data();
  const auto piece = [&](std::size_t from, std::size_t to) {
    return std::string_view(text + marks[from].pos, marks[to].pos - marks[from].pos);
  };
  std::size_t k = close;
  bool backwards = true;
  for (;;) {
    if (backwards) {
      AppendReversedValid(piece(k - 1, k), s);
      if (--k == open) break;
    } else {
      s.append(piece(k, k + 1));
      ++k;
    }
    k = marks[k].partner;
    backwards = !backwards;
  }
  std::memcpy(out.data() + start, s.data(), s.size());
}

// The longest stack period considered: "!", "!~", "!!~" and the like.
constexpr std::size_t kLongestPeriod = 4;

// Applies the stack of wrappers w[0, n) (innermost first), none of which
// has text of its own, to the text from `start` on. Each pass of the
// stack's repeating unit is a function of the text alone, so once a pass
// gives back the text before it, or the one before that, the passes left
// only repeat what is known: a stack of capitalizers, or of capitalizers
// and reversers in turn, costs a few passes however tall, around letters
// whose casing does not compose too.
void ApplyStack(const Step* w, std::size_t n, std::size_t start, Output& out, Machine& m) {
  std::size_t unit = n;
  for (std::size_t u = 1; u <= kLongestPeriod && u < n; ++u) {
    std::size_t i = u;
    while (i < n && w[i].wrapper == w[i - u].wrapper) ++i;
    if (i == n) {
      unit = u;
      break;
    }
  }
  const auto apply = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (!Spend(m, out.size() - start)) return false;
      Finish(w[i].wrapper, start, out, m.scratch);
    }
    return true;
  };
  const std::size_t passes = n / unit;
  std::string before, twice;  // the text one pass back, and two
  for (std::size_t pass = 0; pass < passes; ++pass) {
    if (unit == n) {
      apply(0, n);
      return;
    }
    before.swap(twice);
    before.assign(out.view(start));
    if (!apply(0, unit)) return;
    const std::string_view now = out.view(start);
    const std::size_t left = passes - pass - 1;
    if (now == before) break;
    if (pass > 0 && now == twice) {
      // Two passes bring the text back: every second one gives `before`.
      if (left % 2 == 1) {
        out.Truncate(start);
        out.Append(before);
      }
      break;
    }
  }
  apply(passes * unit, n);
}

}  // namespace

void Finish(Wrapper w, std::size_t start, Output& out, std::string& scratch) {
  if (w == Wrapper::kReverse) {
    // ASCII text, as most is, reverses in place, byte for byte.
    char* const first = out.data() + start;
    char* const last = out.data() + out.size();
    if (std::all_of(first, last, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      std::reverse(first, last);
      return;
    }
  }
  scratch.clear();
  KindOf(w).apply(out.view(start), scratch);
  out.Truncate(start);
  out.Append(scratch);
}

void Wrap(const Program& p, Wrapper w, const Output& out, Machine& m) {
  if (w == Wrapper::kReverse && p.valid) {
    m.marks.push_back({out.size(), 0});
    m.wraps.Push({m.marks.size() - 1, w});
    return;
  }
  m.wraps.Push({out.size(), w});
}

std::size_t Unwrap(const Program& p, const Step* s, Output& out, Machine& m) {
  if (KindOf(m.wraps.Top().w).nesting != Nesting::kOrientations) {
    // The wrappers closed right after this one, over the same text, form a
    // stack. Any reversal among them has nothing left to orient: this one,
    // a capitalizer say, wrote out every nest inside.
    const std::size_t start = m.wraps.Top().at;
    std::size_t n = 1;
    while (n < m.wraps.size() && s[n].op == Op::kUnwrap &&
           StartOf(p, m, m.wraps.Below(n)) == start) {
      ++n;
    }
    if (n > 1) {
      ApplyStack(s, n, start, out, m);
      for (std::size_t i = 0; i < n; ++i) {
        const OpenWrapper o = m.wraps.Pop();
        if (o.w == Wrapper::kReverse && p.valid) m.marks.resize(o.at);
      }
      return n - 1;
    }
  }
  const OpenWrapper o = m.wraps.Pop();
  if (o.w != Wrapper::kReverse || !p.valid) {
    if (Spend(m, out.size() - o.at)) Finish(o.w, o.at, out, m.scratch);
    return 0;
  }
  const std::size_t close = m.marks.size();
  m.marks.push_back({out.size(), o.at});
  m.marks[o.at].partner = close;
  // The reversal around this one turns this text again, and writes out both.
  if (!m.wraps.empty() && m.wraps.Top().w == Wrapper::kReverse) return 0;
  const std::size_t start = m.marks[o.at].pos;
  if (Spend(m, out.size() - start)) {
    if (close == o.at + 1) {
      Finish(Wrapper::kReverse, start, out, m.scratch);
    } else {
      WriteOut(o.at, out, m);
    }
  }
  m.marks.resize(o.at);
  return 0;
}

}  // namespace skelwy::internal
