#include "pattern/automaton/match.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pattern/tree/tree.h"
#include "pattern/wrappers/collapser.h"
#include "unicode/utf8.h"

namespace skelwy::internal {
namespace {

// The collapser's rule of runs (collapser.cc) at each place of the name,
// as a name made so far up to there leaves it: a code point is kept when
// it repeats the one before fewer times than its letter allows, and a name
// made so far, once collapsed, is always the first part of the whole name
// collapsed. So where a path stands in the name says all that the rule
// needs: the code point before (U+0000 before the first) and how often it
// repeats there.
struct RunState {
  char32_t prev = 0;
  int repeats = 0;
  bool boundary = false;  // a code point of the name begins here
};

std::vector<RunState> RunStates(std::string_view name) {
  std::vector<RunState> at(name.size() + 1);
  RunState s{0, 0, true};
  std::size_t pos = 0;
  at[0] = s;
  while (pos < name.size()) {
    const Rune r = DecodeRune(name, pos);
    s.repeats = r.r == s.prev ? s.repeats + 1 : 0;
    s.prev = r.r;
    pos += static_cast<std::size_t>(r.len);
    at[pos] = s;
  }
  return at;
}

class Matcher {
 public:
  Matcher(std::string_view name, bool collapse) : name_(name), collapse_(collapse) {
    if (collapse_) runs_ = RunStates(name);
  }

  // Where `text` made from place i of the name ends, or npos when it
  // cannot go on from there.
  std::size_t Feed(std::size_t i, std::string_view text) const {
    if (!collapse_) {
      return name_.compare(i, text.size(), text) == 0 ? i + text.size() : std::string_view::npos;
    }
    char32_t prev = runs_[i].prev;
    int repeats = runs_[i].repeats;
    for (std::size_t pos = 0; pos < text.size();) {
      const Rune r = DecodeRune(text, pos);
      pos += static_cast<std::size_t>(r.len);
      repeats = r.r == prev ? repeats + 1 : 0;
      prev = r.r;
      if (repeats >= (needCollapse(r.r) ? 1 : 2)) continue;  // dropped
      if (i == name_.size()) return std::string_view::npos;
      const Rune have = DecodeRune(name_, i);
      if (!have.valid || have.r != r.r) return std::string_view::npos;
      i += static_cast<std::size_t>(have.len);
    }
    return i;
  }

 private:
  std::string_view name_;
  bool collapse_;
  std::vector<RunState> runs_;
};

}  // namespace

MatchResult::Answer Match(const TextGraph& g, std::string_view name, Budget& budget) {
  const std::size_t places = name.size() + 1;
  // The name's states of the rule of runs, and the graph's order and
  // sets of places, for about the bytes they hold.
  const std::size_t words = places / 64 + 1;
  if (!budget.Spend(SaturatingAdd(SaturatingMul(sizeof(RunState), places),
                                  SaturatingMul(32, g.nodes + g.edges.size())))) {
    return MatchResult::Answer::kUnknown;
  }
  const Matcher m(name, g.collapse);
  const std::vector<std::vector<std::uint32_t>> out = g.Out();
  const std::vector<std::uint32_t> order = g.Order();
  // The places each node's paths reach, as a set of bits, made when first
  // reached.
  std::vector<std::vector<std::uint64_t>> reach(g.nodes);
  reach[g.start].assign(words, 0);
  reach[g.start][0] = 1;
  for (const std::uint32_t n : order) {
    if (reach[n].empty()) continue;
    const std::vector<std::uint64_t> here = std::move(reach[n]);
    if (n == g.end) {
      return (here[name.size() / 64] >> (name.size() % 64) & 1) != 0 ? MatchResult::Answer::kYes
                                                                     : MatchResult::Answer::kNo;
    }
    for (const std::uint32_t e : out[n]) {
      const TextGraph::Edge& edge = g.edges[e];
      std::vector<std::uint64_t>& there = reach[edge.to];
      if (there.empty()) {
        if (!budget.Spend(8 * words)) return MatchResult::Answer::kUnknown;
        there.assign(words, 0);
      }
      for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t bits = here[w]; bits != 0; bits &= bits - 1) {
          const std::size_t i = w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
          for (std::uint32_t t = 0; t < edge.count; ++t) {
            const std::string_view text = g.texts[edge.first + t];
            if (!budget.Spend(1 + text.size())) return MatchResult::Answer::kUnknown;
            const std::size_t j = m.Feed(i, text);
            if (j != std::string_view::npos) there[j / 64] |= std::uint64_t{1} << (j % 64);
          }
        }
      }
    }
  }
  // The end is reached by no path from the start: a draw makes nothing
  // that can end there, which no layout does.
  return MatchResult::Answer::kNo;
}

namespace {

// The collapser decodes the whole name, so a code point may begin in one
// text and end in the next when texts are not valid UTF-8, which only the
// engine's tests bring in (the public door refuses them). Then the name is
// looked for among the names, which is exact within the work.
MatchResult::Answer Listed(const Program& p, std::string_view name, Budget& budget,
                           const CountOptions& limits) {
  bool found = false;
  const Walked walked = ForEachDistinctName(p, limits.max_work - budget.work(), limits.interrupt,
                                            [&](std::string_view n) {
                                              found = n == name;
                                              return !found;
                                            });
  budget.Spend(walked.work);
  if (found) return MatchResult::Answer::kYes;
  return walked.complete ? MatchResult::Answer::kNo : MatchResult::Answer::kUnknown;
}

}  // namespace

MatchResult CanMake(const Program& p, std::string_view name, const CountOptions& limits) {
  Budget budget(limits.max_work, limits.interrupt);
  MatchResult result;
  if (budget.Spend(0)) {
    if (const std::optional<TextGraph> g = GraphOf(p, budget, name)) {
      result.answer =
          !g->collapse || g->AllValid() ? Match(*g, name, budget) : Listed(p, name, budget, limits);
    }
  }
  result.work = budget.work();
  result.interrupted = budget.interrupted();
  return result;
}

}  // namespace skelwy::internal
