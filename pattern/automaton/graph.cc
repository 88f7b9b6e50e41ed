#include "pattern/automaton/graph.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pattern/interpreter/interpreter.h"
#include "pattern/interpreter/output.h"
#include "pattern/tree/tree.h"
#include "unicode/utf8.h"

namespace skelwy::internal {

std::vector<std::vector<std::uint32_t>> TextGraph::Out() const {
  std::vector<std::vector<std::uint32_t>> out(nodes);
  for (std::uint32_t e = 0; e < edges.size(); ++e) out[edges[e].from].push_back(e);
  return out;
}

std::vector<std::uint32_t> TextGraph::Order() const {
  const std::vector<std::vector<std::uint32_t>> out = Out();
  // Only what the start reaches counts: the raw parts of wrappers, which
  // their expanded edges stand in for, are left out.
  std::vector<bool> reached(nodes);
  std::vector<std::uint32_t> stack{start};
  reached[start] = true;
  std::vector<std::uint32_t> into(nodes);
  while (!stack.empty()) {
    const std::uint32_t n = stack.back();
    stack.pop_back();
    for (const std::uint32_t e : out[n]) {
      const std::uint32_t to = edges[e].to;
      ++into[to];
      if (!reached[to]) {
        reached[to] = true;
        stack.push_back(to);
      }
    }
  }
  std::vector<std::uint32_t> order;
  stack.push_back(start);
  while (!stack.empty()) {
    const std::uint32_t n = stack.back();
    stack.pop_back();
    order.push_back(n);
    for (const std::uint32_t e : out[n]) {
      if (--into[edges[e].to] == 0) stack.push_back(edges[e].to);
    }
  }
  return order;
}

bool TextGraph::AllValid() const { return std::all_of(texts.begin(), texts.end(), IsValidUtf8); }

namespace {

// `text` with its ASCII letters in lower case and its runs cut to one
// letter, or nothing when it is not all ASCII and `ascii` asks that it be.
// A name's other bytes stay as they are: an ASCII text can only be found
// among its ASCII ones.
std::optional<std::string> Folded(std::string_view text, bool ascii = true) {
  std::string out;
  for (const char c : text) {
    if (ascii && static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    const char f = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (out.empty() || out.back() != f) out += f;
  }
  return out;
}

class Builder {
 public:
  Builder(const Program& p, Budget& budget, std::optional<std::string_view> only_for)
      : p_(p), budget_(budget) {
    if (only_for) {
      name_ = Folded(*only_for, false);
      reversed_ = *name_;
      std::reverse(reversed_.begin(), reversed_.end());
    }
  }

  // What the graph's nodes, edges and texts will cost at least, from one
  // pass over the steps: a graph that could not be made within the budget
  // is not begun, which leaves the work to what comes after.
  std::uint64_t LeastCost() const {
    const std::uint64_t fork = kNodeCost + 2 * (kEdgeCost + kTextCost);
    std::uint64_t cost = 0;
    for (const Step& s : p_.steps) {
      std::uint64_t c = 0;
      switch (s.op) {
        case Op::kText:
          c = kNodeCost + kEdgeCost + kTextCost + s.n;
          break;
        case Op::kPickText:
          c = kNodeCost + kEdgeCost + SaturatingMul(kTextCost, s.n);
          break;
        case Op::kPick:
          c = kNodeCost + SaturatingMul(fork, s.n);
          break;
        case Op::kTable:
          c = kNodeCost + SaturatingMul(fork, s.alt_n);
          break;
        case Op::kRun:
          for (std::uint32_t k = 0; k < p_.runs[s.at].size; ++k) {
            const RunPick& r = p_.run_picks[p_.runs[s.at].first + k];
            c = SaturatingAdd(
                c, kNodeCost + (r.alt_n != 0 ? SaturatingMul(fork, r.alt_n)
                                             : kEdgeCost + SaturatingMul(kTextCost, r.n)));
          }
          break;
        case Op::kWrap:
        case Op::kUnwrap:
          c = kNodeCost + kEdgeCost;
          break;
        case Op::kReturn:
          c = kNodeCost;
          break;
      }
      cost = SaturatingAdd(cost, c);
    }
    return cost;
  }

  std::optional<TextGraph> Build() {
    if (!budget_.Spend(p_.steps.size())) return std::nullopt;
    if (LeastCost() > budget_.left()) {
      budget_.GiveUp();
      return std::nullopt;
    }
    g_.collapse = p_.collapse;
    // Each body has one caller, and calls only bodies laid out after it:
    // built from the last, each finds its callees' ends made.
    std::vector<std::uint32_t> starts;
    for (std::size_t i = 0; i < p_.steps.size(); ++i) {
      if (i == 0 || p_.steps[i - 1].op == Op::kReturn) {
        body_of_[static_cast<std::uint32_t>(i)] = static_cast<std::uint32_t>(starts.size());
        starts.push_back(static_cast<std::uint32_t>(i));
      }
    }
    entry_.resize(starts.size());
    exit_.resize(starts.size());
    for (std::uint32_t& e : entry_) e = Node();
    for (std::size_t b = starts.size(); b-- > 0;) {
      if (!Body(starts[b], entry_[b], exit_[b])) return std::nullopt;
    }
    if (budget_.out()) return std::nullopt;
    g_.start = entry_[0];
    g_.end = exit_[0];
    return std::move(g_);
  }

 private:
  struct Open {
    std::uint32_t outer;  // where the wrapper's edge leaves from
    std::uint32_t inner;  // where its raw part begins
    Wrapper wrapper;
  };

  // What a node, an edge and a text cost: about the bytes each holds, as
  // counting's promise of memory asks.
  static constexpr std::uint64_t kNodeCost = 64;
  static constexpr std::uint64_t kEdgeCost = 32;
  static constexpr std::uint64_t kTextCost = 16;

  std::uint32_t Node() {
    budget_.Spend(kNodeCost);
    return g_.nodes++;
  }

  // An edge over the texts added since `first`.
  void EdgeFrom(std::uint32_t from, std::uint32_t to, std::size_t first) {
    budget_.Spend(kEdgeCost);
    g_.edges.push_back({from, to, Index(first), Index(g_.texts.size() - first)});
    if (out_.size() < g_.nodes) out_.resize(g_.nodes);
    out_[from].push_back(Index(g_.edges.size() - 1));
  }

  void Text(std::uint32_t from, std::uint32_t to, std::string_view text) {
    budget_.Spend(kTextCost + text.size());
    const std::size_t first = g_.texts.size();
    g_.texts.push_back(text);
    EdgeFrom(from, to, first);
  }

  void Texts(std::uint32_t from, std::uint32_t to, bool letters, std::uint32_t at,
             std::uint32_t n) {
    const std::size_t first = g_.texts.size();
    for (std::uint32_t i = 0; i < n && budget_.Spend(kTextCost); ++i) {
      g_.texts.push_back(p_.entry_text(letters, at + i));
    }
    EdgeFrom(from, to, first);
  }

  // A fork from `from` into the bodies at targets[at, at + n), joined at a
  // new node, which it returns.
  std::uint32_t Fork(std::uint32_t from, std::uint32_t n, std::uint32_t at) {
    const std::uint32_t join = Node();
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t body = body_of_.at(p_.targets[at + i]);
      Text(from, entry_[body], "");
      Text(exit_[body], join, "");
    }
    return join;
  }

  bool Body(std::uint32_t first, std::uint32_t entry, std::uint32_t& exit) {
    std::uint32_t cur = entry;
    std::vector<Open> open;
    for (std::size_t i = first; !budget_.out(); ++i) {
      const Step& s = p_.steps[i];
      switch (s.op) {
        case Op::kText: {
          const std::uint32_t next = Node();
          Text(cur, next, std::string_view(p_.pool.data() + s.at, s.n));
          cur = next;
          break;
        }
        case Op::kPickText: {
          const std::uint32_t next = Node();
          Texts(cur, next, s.letters, s.at, s.n);
          cur = next;
          break;
        }
        case Op::kPick:
          cur = Fork(cur, s.n, s.at);
          break;
        case Op::kTable:
          cur = Fork(cur, s.alt_n, s.alt_at);
          break;
        case Op::kRun: {
          const Run& run = p_.runs[s.at];
          for (std::uint32_t k = 0; k < run.size; ++k) {
            const RunPick& pick = p_.run_picks[run.first + k];
            if (pick.alt_n != 0) {
              cur = Fork(cur, pick.alt_n, pick.alt_at);
            } else {
              const std::uint32_t next = Node();
              Texts(cur, next, pick.letters, pick.at, pick.n);
              cur = next;
            }
          }
          break;
        }
        case Op::kWrap: {
          const std::uint32_t inner = Node();
          open.push_back({cur, inner, s.wrapper});
          cur = inner;
          break;
        }
        case Op::kUnwrap: {
          const Open o = open.back();
          open.pop_back();
          const std::uint32_t next = Node();
          if (!Expand(o, cur, next)) return false;
          cur = next;
          break;
        }
        case Op::kReturn:
          exit = cur;
          return true;
      }
    }
    return false;
  }

  // Whether `text`, a wrapper's text so far, could be part of the name
  // matched (always, for a graph of every name): see GraphOf.
  bool CouldBeInName(std::string_view text) {
    if (!name_) return true;
    budget_.Spend(1 + text.size() + name_->size());
    const std::optional<std::string> f = Folded(text);
    return !f || name_->find(*f) != std::string::npos || reversed_.find(*f) != std::string::npos;
  }

  // The number of texts of the paths from `first` to `last`, saturated,
  // or nothing when the budget ran out finding it: from the last node back,
  // without recursion.
  std::optional<std::uint64_t> Paths(std::uint32_t first, std::uint32_t last) {
    ++mark_;
    if (paths_.size() < g_.nodes) {
      paths_.resize(g_.nodes);
      stamp_.resize(g_.nodes);
    }
    std::vector<std::pair<std::uint32_t, std::size_t>> stack{{first, 0}};
    stamp_[first] = mark_;
    while (!stack.empty()) {
      if (!budget_.Spend(1)) return std::nullopt;
      auto& [node, edge] = stack.back();
      if (node == last) {
        paths_[node] = 1;
        stack.pop_back();
        continue;
      }
      const std::vector<std::uint32_t>& edges = out_[node];
      if (edge < edges.size()) {
        const std::uint32_t to = g_.edges[edges[edge++]].to;
        if (stamp_[to] != mark_) {
          stamp_[to] = mark_;
          stack.push_back({to, 0});
        }
        continue;
      }
      std::uint64_t n = 0;
      for (const std::uint32_t e : edges) {
        n = SaturatingAdd(n, SaturatingMul(g_.edges[e].count, paths_[g_.edges[e].to]));
      }
      paths_[node] = n;
      stack.pop_back();
    }
    return paths_[first];
  }

  // The edge from o.outer to `next` over the texts of the paths from
  // o.inner to `last`, each with the wrapper applied.
  bool Expand(const Open& o, std::uint32_t last, std::uint32_t next) {
    if (out_.size() < g_.nodes) out_.resize(g_.nodes);
    // Listing costs at least 64 units a text: a part of more texts than
    // the work left can list is given up at once, leaving the work to
    // whatever comes after (unless the name matched prunes the listing).
    const std::optional<std::uint64_t> paths = Paths(o.inner, last);
    if (!paths || (!name_ && *paths > budget_.left() / 64)) {
      budget_.GiveUp();
      return false;
    }
    struct At {
      std::uint32_t node;
      std::size_t edge = 0;  // the next of its out edges to take
      std::size_t text = 0;  // the next text of that edge
      std::size_t size;      // the text's length on arrival
    };
    std::unordered_set<std::string> seen;
    const std::size_t first = g_.texts.size();
    std::string room;
    std::string scratch;
    std::string text;
    std::vector<At> path{{o.inner, 0, 0, 0}};
    if (out_.size() < g_.nodes) out_.resize(g_.nodes);
    while (!path.empty()) {
      if (!budget_.Spend(1)) return false;
      At& at = path.back();
      text.resize(at.size);
      if (at.node == last && at.edge == 0 && at.text == 0) {
        // Every path from the inner node ends here.
        Output out(room, 0);
        out.Append(text);
        Finish(o.wrapper, 0, out, scratch);
        const std::string_view done = out.view(0);
        if (!budget_.Spend(done.size() + 64 + kTextCost)) return false;
        if (seen.emplace(done).second) {
          g_.owned.emplace_back(done);
          g_.texts.push_back(g_.owned.back());
        }
        path.pop_back();
        continue;
      }
      const std::vector<std::uint32_t>& edges = out_[at.node];
      if (at.edge == edges.size()) {
        path.pop_back();
        continue;
      }
      const TextGraph::Edge& e = g_.edges[edges[at.edge]];
      if (e.count == 0) {
        ++at.edge;
        continue;
      }
      const std::string_view t = g_.texts[e.first + at.text];
      if (++at.text == e.count) {
        at.text = 0;
        ++at.edge;
      }
      if (!budget_.Spend(t.size())) return false;
      const std::size_t size = text.size() + t.size();
      text.append(t);
      if (!CouldBeInName(text)) continue;
      path.push_back({e.to, 0, 0, size});
    }
    EdgeFrom(o.outer, next, first);
    return !budget_.out();
  }

  const Program& p_;
  Budget& budget_;
  TextGraph g_;
  std::unordered_map<std::uint32_t, std::uint32_t> body_of_;  // by first step
  std::vector<std::uint32_t> entry_;
  std::vector<std::uint32_t> exit_;
  std::vector<std::vector<std::uint32_t>> out_;
  std::vector<std::uint64_t> paths_;  // Paths' counts, valid where stamp_ is mark_
  std::vector<std::uint32_t> stamp_;
  std::uint32_t mark_ = 0;
  std::optional<std::string> name_;  // the name matched, Folded
  std::string reversed_;             // and backwards
};

}  // namespace

std::optional<TextGraph> GraphOf(const Program& p, Budget& budget,
                                 std::optional<std::string_view> only_for) {
  return Builder(p, budget, only_for).Build();
}

}  // namespace skelwy::internal
