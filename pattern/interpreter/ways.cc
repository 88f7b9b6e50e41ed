// Walks within a budget of work: every way, or every distinct name with
// the walks that meet cut off. Out of line, so that the engine's drawing
// code is compiled apart from them.
#include "pattern/interpreter/ways.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/names/name_set.h"
#include "pattern/tree/tree.h"

namespace skelwy::internal {

// A body calls only bodies laid out after it, so the bodies are measured
// from the last; a call back, which the layout never makes, counts as too
// much work to walk.
std::uint64_t WalkCost(const Program& p) {
  struct Cost {
    std::uint64_t work = 0;
    std::uint64_t bytes = 0;
  };
  const std::size_t size = p.steps.size();
  std::vector<Cost> at(size);  // each body's, at its first step
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < size; ++i) {
    if (i == 0 || p.steps[i - 1].op == Op::kReturn) starts.push_back(i);
  }
  const auto longest = [&p](std::uint32_t first, std::uint32_t n, bool letters) {
    std::uint64_t most = 0;
    for (std::uint32_t i = 0; i < n; ++i)
      most = std::max<std::uint64_t>(most, p.entry(letters, first + i).size);
    return Cost{SaturatingAdd(1, most), most};
  };
  const auto callees = [&](std::size_t from, std::uint32_t first, std::uint32_t n) {
    Cost most{2, 0};
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t body = p.targets[first + i];
      if (body <= from) return Cost{UINT64_MAX, UINT64_MAX};
      most.work = std::max(most.work, SaturatingAdd(2, at[body].work));
      most.bytes = std::max(most.bytes, at[body].bytes);
    }
    return most;
  };
  std::vector<std::uint64_t> wraps;
  for (std::size_t b = starts.size(); b-- > 0;) {
    const std::size_t first = starts[b];
    Cost c;
    wraps.clear();
    const auto add = [&c](const Cost& part) {
      c.work = SaturatingAdd(c.work, part.work);
      c.bytes = SaturatingAdd(c.bytes, part.bytes);
    };
    for (std::size_t i = first; i < size && p.steps[i].op != Op::kReturn; ++i) {
      const Step& s = p.steps[i];
      switch (s.op) {
        case Op::kText:
          add({SaturatingAdd(1, s.n), s.n});
          break;
        case Op::kPickText:
          add(longest(s.at, s.n, s.letters));
          break;
        case Op::kTable:
          add(callees(first, s.alt_at, s.alt_n));
          break;
        case Op::kPick:
          add(callees(first, s.at, s.n));
          break;
        case Op::kRun:
          for (std::uint32_t k = 0; k < p.runs[s.at].size; ++k) {
            const RunPick& r = p.run_picks[p.runs[s.at].first + k];
            add(r.alt_n == 0 ? longest(r.at, r.n, r.letters) : callees(first, r.alt_at, r.alt_n));
          }
          break;
        case Op::kWrap:
          wraps.push_back(c.bytes);
          add({1, 0});
          break;
        case Op::kUnwrap:
          add({SaturatingAdd(1, c.bytes - (wraps.empty() ? 0 : wraps.back())), 0});
          if (!wraps.empty()) wraps.pop_back();
          break;
        case Op::kReturn:
          break;
      }
    }
    at[first] = c;
  }
  const Cost whole = size == 0 ? Cost{} : at[0];
  return SaturatingAdd(SaturatingAdd(1, whole.work), p.collapse ? whole.bytes : 0);
}

Walked ForEachWayWithin(const Program& p, std::uint64_t most, const Interrupt& interrupt,
                        const Visit& each) {
  const std::uint64_t walk = p.walk_cost;
  Walked walked;
  InterruptPoll poll(interrupt);
  Odometer<false> ways;
  Machine m;
  std::string room;
  Interpreter<Odometer<false>> run(p, ways, m);
  do {
    if (walk > most - walked.work || poll.Stop(walked)) return walked;
    walked.work += walk;
    ways.Rewind();
    Output out(room, 0);
    run.Draw(out, 1, nullptr);
    if (!each(out.view(0))) return walked;
  } while (ways.Advance());
  walked.complete = true;
  return walked;
}

Walked ForEachDistinctName(const Program& p, std::uint64_t most, const Interrupt& interrupt,
                           const Visit& each) {
  // The keys leave a walk's name the work of the walk, which it needs but
  // for a text that a capitalizer lengthens, and half the work to walks.
  const std::uint64_t walk = p.walk_cost;
  const std::uint64_t name = SaturatingAdd(walk, PruningOdometer::kKeyCost);
  Walked walked;
  InterruptPoll poll(interrupt);
  PruningOdometer ways(walked.work, most > name ? most - name : 0, most / 2);
  Machine m;
  std::string room;
  NameSet names(reinterpret_cast<std::uintptr_t>(&names));
  Interpreter<PruningOdometer> run(p, ways, m);
  do {
    if (walk > most - walked.work || name > most - walked.work - walk || poll.Stop(walked))
      return walked;
    walked.work += walk;
    ways.Rewind();
    Output out(room, 0);
    run.Draw(out, 1, nullptr);
    if (ways.cut()) continue;
    // A capitalizer may lengthen its text ("\u0390" to three code points),
    // past what WalkCost counted.
    const std::string_view text = out.view(0);
    const std::uint64_t cost = SaturatingAdd(text.size(), PruningOdometer::kKeyCost);
    if (cost > most - walked.work) return walked;
    walked.work += cost;
    if (names.Insert(text) && !each(text)) return walked;
  } while (ways.Advance());
  walked.complete = true;
  return walked;
}

}  // namespace skelwy::internal
