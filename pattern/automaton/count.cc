#include "pattern/automaton/count.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pattern/tree/tree.h"
#include "pattern/wrappers/collapser.h"
#include "unicode/utf8.h"

namespace skelwy::internal {
namespace {

// What a state of the automaton costs besides its places: about the bytes
// it holds, as counting's promise of memory asks.
constexpr std::uint64_t kStateCost = 96;

// The collapser's rule of runs as the name so far leaves it: the code point
// before, and whether it already repeats (for a letter kept twice at most,
// a third is dropped; for the others, a second). See collapser.cc.
struct Run {
  char32_t prev = 0;
  bool repeats = false;
  bool Drops(char32_t c) const { return c == prev && (needCollapse(c) || repeats); }
  Run After(char32_t c) const { return {c, c == prev}; }
};

class Counter {
 public:
  Counter(const TextGraph& g, Budget& budget) : g_(g), budget_(budget), out_(g.Out()) {}

  std::optional<std::uint64_t> Count() {
    // A place: a node, or a code point (a byte, without the collapser) of
    // one of an edge's texts.
    if (!budget_.Spend(g_.nodes + g_.texts.size())) return std::nullopt;
    base_.resize(g_.texts.size());
    text_edge_.resize(g_.texts.size());
    std::uint64_t places = g_.nodes;
    for (std::uint32_t e = 0; e < g_.edges.size(); ++e) {
      for (std::uint32_t t = 0; t < g_.edges[e].count; ++t) {
        const std::uint32_t ti = g_.edges[e].first + t;
        base_[ti] = Index(places);
        text_edge_[ti] = e;
        places += g_.texts[ti].size();
        if (!budget_.Spend(g_.texts[ti].size())) return std::nullopt;
      }
    }
    place_text_.resize(places - g_.nodes);
    for (std::uint32_t ti = 0; ti < g_.texts.size(); ++ti) {
      for (std::size_t k = 0; k < g_.texts[ti].size(); ++k)
        place_text_[base_[ti] - g_.nodes + k] = ti;
    }
    seen_.resize(places);

    std::vector<std::uint32_t> first{g_.start};
    const std::optional<std::uint32_t> start = StateOf(first, Run{});
    if (!start) return std::nullopt;
    // Depth first, each state's count once all its moves' are known.
    struct Frame {
      std::uint32_t state;
      std::size_t next = 0;
    };
    std::vector<Frame> stack{{*start}};
    while (!stack.empty()) {
      Frame& f = stack.back();
      State& s = states_[f.state];
      if (!s.expanded && !Expand(f.state)) return std::nullopt;
      State& now = states_[f.state];
      if (f.next < now.moves.size()) {
        const std::uint32_t to = now.moves[f.next++];
        if (!states_[to].counted) stack.push_back({to});
        continue;
      }
      std::uint64_t n = now.accepts ? 1 : 0;
      for (const std::uint32_t to : now.moves) n = SaturatingAdd(n, states_[to].count);
      now.count = n;
      now.counted = true;
      now.moves = {};
      stack.pop_back();
    }
    return states_[*start].count;
  }

 private:
  struct State {
    std::vector<std::uint32_t> places;  // closed under moves that make no letter
    Run run;
    std::vector<std::uint32_t> moves;  // one state for each letter that can come next
    bool accepts = false;
    bool expanded = false;
    bool counted = false;
    std::uint64_t count = 0;
  };

  // The symbol at a text place, and the place after it.
  struct Symbol {
    char32_t c;
    std::uint32_t next;
  };
  Symbol At(std::uint32_t place) const {
    const std::uint32_t ti = place_text_[place - g_.nodes];
    const std::string_view text = g_.texts[ti];
    const std::size_t off = place - base_[ti];
    char32_t c = static_cast<unsigned char>(text[off]);
    std::size_t len = 1;
    if (g_.collapse) {
      const Rune r = DecodeRune(text, off);
      c = r.r;
      len = static_cast<std::size_t>(r.len);
    }
    const std::uint32_t next = off + len < text.size() ? place + static_cast<std::uint32_t>(len)
                                                       : g_.edges[text_edge_[ti]].to;
    return {c, next};
  }

  // Closes `places` under the moves that make no letter: into an edge's
  // texts, through an empty one, and, under the collapser, over a code
  // point that the run drops. Sorted.
  bool Close(std::vector<std::uint32_t>& places, const Run& run) {
    ++mark_;
    for (const std::uint32_t p : places) seen_[p] = mark_;
    for (std::size_t i = 0; i < places.size(); ++i) {
      if (!budget_.Spend(1)) return false;
      const std::uint32_t p = places[i];
      const auto add = [&](std::uint32_t q) {
        if (seen_[q] != mark_) {
          seen_[q] = mark_;
          places.push_back(q);
        }
      };
      if (p < g_.nodes) {
        for (const std::uint32_t e : out_[p]) {
          const TextGraph::Edge& edge = g_.edges[e];
          if (!budget_.Spend(edge.count)) return false;
          for (std::uint32_t t = 0; t < edge.count; ++t) {
            const std::uint32_t ti = edge.first + t;
            add(g_.texts[ti].empty() ? edge.to : base_[ti]);
          }
        }
      } else if (g_.collapse) {
        const Symbol s = At(p);
        if (run.Drops(s.c)) add(s.next);
      }
    }
    std::sort(places.begin(), places.end());
    return true;
  }

  std::optional<std::uint32_t> StateOf(std::vector<std::uint32_t>& places, const Run& run) {
    if (!Close(places, run)) return std::nullopt;
    std::string key(sizeof(std::uint32_t) * places.size() + 8, '\0');
    std::memcpy(key.data(), places.data(), sizeof(std::uint32_t) * places.size());
    const std::uint32_t prev = run.prev;
    std::memcpy(key.data() + sizeof(std::uint32_t) * places.size(), &prev, 4);
    key.back() = run.repeats ? 1 : 0;
    const auto [it, fresh] = ids_.try_emplace(key, Index(states_.size()));
    if (!fresh) return it->second;
    // The state and its key, its places and its moves kept while it is
    // counted.
    if (!budget_.Spend(kStateCost + 3 * key.size())) return std::nullopt;
    State s;
    s.accepts = std::binary_search(places.begin(), places.end(), g_.end);
    s.places = std::move(places);
    s.run = run;
    states_.push_back(std::move(s));
    return it->second;
  }

  bool Expand(std::uint32_t id) {
    // The places after each letter, by letter.
    std::vector<std::pair<char32_t, std::uint32_t>> steps;
    const Run run = states_[id].run;
    for (const std::uint32_t p : states_[id].places) {
      if (p < g_.nodes) continue;
      const Symbol s = At(p);
      if (g_.collapse && run.Drops(s.c)) continue;
      steps.emplace_back(s.c, s.next);
    }
    if (!budget_.Spend(steps.size())) return false;
    std::sort(steps.begin(), steps.end());
    std::vector<std::uint32_t> moves;
    for (std::size_t i = 0; i < steps.size();) {
      std::size_t j = i;
      std::vector<std::uint32_t> next;
      for (; j < steps.size() && steps[j].first == steps[i].first; ++j) {
        if (next.empty() || next.back() != steps[j].second) next.push_back(steps[j].second);
      }
      const std::optional<std::uint32_t> to = StateOf(next, run.After(steps[i].first));
      if (!to) return false;
      moves.push_back(*to);
      i = j;
    }
    State& s = states_[id];
    s.moves = std::move(moves);
    s.places = {};
    s.expanded = true;
    return true;
  }

  const TextGraph& g_;
  Budget& budget_;
  std::vector<std::vector<std::uint32_t>> out_;
  std::vector<std::uint32_t> base_;        // each text's first place
  std::vector<std::uint32_t> text_edge_;   // each text's edge
  std::vector<std::uint32_t> place_text_;  // each text place's text
  std::vector<std::uint32_t> seen_;
  std::uint32_t mark_ = 0;
  std::vector<State> states_;
  std::unordered_map<std::string, std::uint32_t> ids_;
};

}  // namespace

std::optional<std::uint64_t> CountDistinct(const TextGraph& g, Budget& budget) {
  return Counter(g, budget).Count();
}

NameCount CountNames(const Program& p, const CountOptions& limits) {
  NameCount out;
  Budget budget(limits.max_work / 4 * 3, limits.interrupt);
  if (budget.Spend(0)) {
    std::optional<TextGraph> g = GraphOf(p, budget);
    // The collapser decodes the whole name: texts that are not UTF-8 (only
    // the engine's tests bring them) may join into code points.
    if (g && (!g->collapse || g->AllValid())) {
      if (const std::optional<std::uint64_t> n = CountDistinct(*g, budget)) {
        out.work = budget.work();
        out.count = std::min(*n, limits.max_names);
        out.bound = *n > limits.max_names ? NameCount::Bound::kMoreThan : NameCount::Bound::kExact;
        // A count that reached UINT64_MAX is that many or more.
        if (*n == UINT64_MAX) {
          out.bound = limits.max_names == UINT64_MAX ? NameCount::Bound::kAtLeast
                                                     : NameCount::Bound::kMoreThan;
        }
        return out;
      }
    }
  }
  out.work = budget.work();
  if (budget.interrupted()) {
    out.bound = NameCount::Bound::kAtLeast;
    out.interrupted = true;
    return out;
  }
  bool more = false;
  const Walked walked =
      ForEachDistinctName(p, limits.max_work - out.work, limits.interrupt, [&](std::string_view) {
        if (out.count == limits.max_names) {
          more = true;
          return false;
        }
        ++out.count;
        return true;
      });
  out.work += walked.work;
  out.interrupted = walked.interrupted;
  out.bound = more              ? NameCount::Bound::kMoreThan
              : walked.complete ? NameCount::Bound::kExact
                                : NameCount::Bound::kAtLeast;
  return out;
}

}  // namespace skelwy::internal
