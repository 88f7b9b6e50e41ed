#include "pattern/program/layout.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "pattern/interpreter/ways.h"
#include "pattern/random/bounded.h"
#include "unicode/unicode.h"
#include "unicode/utf8.h"

namespace skelwy::internal {
namespace {

// A one-pick choice gets a table of its texts when that table holds at
// most kTableEntries entries and texts in all (and the budget's), and at
// most kTableWork steps of the interpreter are spent finding them. Which
// choices get one changes only the speed, never a draw.
constexpr std::uint64_t kTableEntries = std::uint64_t{1} << 20;
constexpr std::uint64_t kTableWork = std::uint64_t{1} << 22;
// Below this budget no table could pay for the work of finding it.
constexpr std::size_t kLeastBudget = 64;
// A table over a shared dictionary's letters copies their texts into the
// pattern, which sharing them is to avoid: such tables hold at most this
// many entries in all, so that a pattern's own memory stays small whatever
// the dictionary's size. Their choices are walked instead, with the same
// names.
constexpr std::uint64_t kSharedTableEntries = 1024;

// The texts of a choice laid out as a table: texts[i] fills copies[i]
// entries.
struct Expansion {
  std::vector<std::string> texts;
  std::vector<std::uint64_t> copies;
};
using Expansions = std::unordered_map<NodeId, Expansion>;

bool AllFixed(const Tree& tree, const Node& n) {
  for (const NodeId c : tree.children(n)) {
    if (!tree.IsFixed(c)) return false;
  }
  return true;
}

// The most work a draw of each node can take, children before parents: a
// step each, and the bytes it writes besides, which a wrapper writes again
// for its whole text. Long texts and deep stacks of wrappers over them
// cost their bytes at every walk, and a table holds every text it has.
std::vector<std::uint64_t> LongestWalks(const Tree& tree) {
  std::vector<std::uint64_t> walk(tree.size(), 1);
  std::vector<std::uint64_t> bytes(tree.size(), 0);  // the longest text
  for (NodeId id = 0; id < tree.size(); ++id) {
    const Node& n = tree.node(id);
    switch (n.kind) {
      case NodeKind::kText:
        bytes[id] = tree.text(n.first).size();
        walk[id] = SaturatingAdd(1, bytes[id]);
        break;
      case NodeKind::kList:
        if (const LetterList* shared = tree.shared_list(n.first)) bytes[id] = shared->longest;
        for (const std::uint32_t t : tree.list(n.first)) {
          bytes[id] = std::max<std::uint64_t>(bytes[id], tree.text(t).size());
        }
        walk[id] = SaturatingAdd(1, bytes[id]);
        break;
      case NodeKind::kSequence:
        walk[id] = 0;
        for (const NodeId c : tree.children(n)) {
          walk[id] = SaturatingAdd(walk[id], walk[c]);
          bytes[id] = SaturatingAdd(bytes[id], bytes[c]);
        }
        break;
      case NodeKind::kChoice:
        for (const NodeId c : tree.children(n)) {
          walk[id] = std::max(walk[id], SaturatingAdd(walk[c], 2));
          bytes[id] = std::max(bytes[id], bytes[c]);
        }
        break;
      case NodeKind::kWrap:
        walk[id] = SaturatingAdd(walk[n.first], SaturatingAdd(bytes[n.first], 2));
        bytes[id] = bytes[n.first];
        break;
      case NodeKind::kEmpty:
        break;
    }
  }
  return walk;
}

// Whether each node has a shared dictionary's list below it, children
// before parents.
std::vector<bool> SharesLetters(const Tree& tree) {
  std::vector<bool> shares(tree.size());
  for (NodeId id = 0; id < tree.size(); ++id) {
    const Node& n = tree.node(id);
    bool s = n.kind == NodeKind::kList && tree.shared_list(n.first) != nullptr;
    for (const NodeId c : tree.ChildrenOf(id)) s = s || shares[c];
    shares[id] = s;
  }
  return shares;
}

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Whether some draw of a program that is one run of ASCII texts could hold
// two equal neighbours or a NUL: the collapser changes nothing else. Each
// pick's texts follow whatever the picks before can end with, the last
// non-empty one's last byte.
bool MayCollapse(const Program& p) {
  const Run& run = p.runs[p.steps[0].at];
  std::bitset<256> ends;  // the bytes the text so far can end with
  for (std::uint32_t k = 0; k < run.size; ++k) {
    const RunPick& pick = p.run_picks[run.first + k];
    std::bitset<256> first, last;
    bool empty = false;
    for (std::uint32_t i = 0; i < pick.n; ++i) {
      const std::string_view t = p.entry_text(pick.letters, pick.at + i);
      if (t.empty()) {
        empty = true;
        continue;
      }
      for (std::size_t j = 0; j < t.size(); ++j) {
        if (t[j] == '\0' || (j > 0 && t[j] == t[j - 1])) return true;
      }
      first.set(static_cast<unsigned char>(t.front()));
      last.set(static_cast<unsigned char>(t.back()));
    }
    if ((first & ends).any()) return true;
    ends = empty ? ends | last : last;
  }
  return false;
}

// The least common multiple of the odds of each node's ways (a way taken
// once in o draws has odds o), or 0 where it passes kOnePickOdds, children
// before parents. A sequence's is the product of its children's (for each
// prime, the greatest powers add), a choice among k children's is k times
// the least common multiple of theirs.
std::vector<std::uint32_t> WaysOdds(const Tree& tree) {
  std::vector<std::uint32_t> odds(tree.size(), 1);
  const auto capped = [](std::uint64_t x) {
    return x <= kOnePickOdds ? static_cast<std::uint32_t>(x) : std::uint32_t{0};
  };
  for (NodeId id = 0; id < tree.size(); ++id) {
    const Node& n = tree.node(id);
    std::uint64_t o = 1;
    switch (n.kind) {
      case NodeKind::kEmpty:
      case NodeKind::kText:
        break;
      case NodeKind::kList:
        o = tree.list_size(n.first);
        break;
      case NodeKind::kSequence:
        for (const NodeId c : tree.children(n)) o = odds[c] == 0 ? 0 : capped(o * odds[c]);
        break;
      case NodeKind::kChoice:
        for (const NodeId c : tree.children(n)) o = odds[c] == 0 ? 0 : capped(std::lcm(o, odds[c]));
        o = capped(o * n.count);
        break;
      case NodeKind::kWrap:
        o = odds[n.first];
        break;
    }
    odds[id] = capped(o);
  }
  return odds;
}

// The odds L of each choice that a random draw takes as one pick below L,
// 0 for every other node: the choices among groups whose L is at most
// kOnePickOdds and that lie inside no other such choice; empty when no
// choice is among groups, as in most templates. Parents before children.
std::vector<std::uint32_t> OnePickChoices(const Tree& tree, NodeId root) {
  std::vector<std::uint32_t> one_pick;
  bool any = false;
  for (NodeId id = 0; id < tree.size() && !any; ++id) {
    const Node& n = tree.node(id);
    any = n.kind == NodeKind::kChoice && !AllFixed(tree, n);
  }
  if (!any) return one_pick;
  const std::vector<std::uint32_t> odds = WaysOdds(tree);
  one_pick.resize(tree.size());
  std::vector<bool> reached(tree.size()), inside(tree.size());
  reached[root] = true;
  for (NodeId id = static_cast<NodeId>(tree.size()); id-- > 0;) {
    if (!reached[id]) continue;
    const Node& n = tree.node(id);
    if (!inside[id] && n.kind == NodeKind::kChoice && odds[id] != 0 && !AllFixed(tree, n)) {
      one_pick[id] = odds[id];
    }
    for (const NodeId c : tree.ChildrenOf(id)) {
      reached[c] = true;
      inside[c] = inside[id] || one_pick[id] != 0;
    }
  }
  return one_pick;
}

// Whether a text is valid UTF-8 whose code points all let a title casing
// inside another one stand idle (IsCaseStable).
bool IsCaseStableText(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const Rune r = DecodeRune(text, pos);
    if (!r.valid || !IsCaseStable(r.r)) return false;
    pos += static_cast<std::size_t>(r.len);
  }
  return true;
}

// What is known of every text a node can yield, children before parents:
// whether it is valid UTF-8, and whether its code points are all case
// stable. Texts of valid UTF-8 joined are valid UTF-8 with the same code
// points, and the wrappers keep both: a reversal reorders code points, and
// a stable code point's title and lower forms are stable.
struct TextKinds {
  std::vector<bool> valid;
  std::vector<bool> stable;
};

TextKinds KindsOf(const Tree& tree) {
  TextKinds k{std::vector<bool>(tree.size()), std::vector<bool>(tree.size())};
  for (NodeId id = 0; id < tree.size(); ++id) {
    const Node& n = tree.node(id);
    bool valid = true, stable = true;
    const auto text = [&](std::string_view t) {
      const bool s = IsCaseStableText(t);
      stable = stable && s;
      valid = valid && (s || IsValidUtf8(t));
    };
    switch (n.kind) {
      case NodeKind::kText:
        text(tree.text(n.first));
        break;
      case NodeKind::kList:
        // A compiled dictionary's texts are valid UTF-8.
        if (const LetterList* shared = tree.shared_list(n.first)) stable = shared->stable;
        for (const std::uint32_t t : tree.list(n.first)) text(tree.text(t));
        break;
      case NodeKind::kSequence:
      case NodeKind::kChoice:
        for (const NodeId c : tree.children(n)) {
          valid = valid && k.valid[c];
          stable = stable && k.stable[c];
        }
        break;
      case NodeKind::kWrap:
        valid = k.valid[n.first];
        stable = k.stable[n.first];
        break;
      case NodeKind::kEmpty:
        break;
    }
    k.valid[id] = valid;
    k.stable[id] = stable;
  }
  return k;
}

// The wrappers that cannot change a draw, which the program leaves out:
// title casing case-stable text inside a capitalizer that title-cases it
// again (each cased code point becomes one that the outer pass treats
// exactly as the original, and the outer pass sets every letter's case
// afresh from the word it is in), and two reversals of valid UTF-8 in a row.
// Deep nesting of either would otherwise cost time quadratic in the depth
// at every draw. Parents before children.
std::vector<bool> IdleWrappers(const Tree& tree, NodeId root, const TextKinds& kinds) {
  std::vector<bool> idle(tree.size()), recased(tree.size()), reached(tree.size());
  reached[root] = true;
  for (NodeId id = static_cast<NodeId>(tree.size()); id-- > 0;) {
    if (!reached[id]) continue;
    const Node& n = tree.node(id);
    const bool capitalizer = n.kind == NodeKind::kWrap && n.wrapper == Wrapper::kCapitalize;
    if (capitalizer && recased[id] && kinds.stable[id]) idle[id] = true;
    const auto reversal = [&](NodeId r) {
      return tree.node(r).kind == NodeKind::kWrap && tree.node(r).wrapper == Wrapper::kReverse;
    };
    if (reversal(id) && !idle[id] && kinds.valid[id] && reversal(n.first)) {
      idle[id] = true;
      idle[n.first] = true;
    }
    // Below a capitalizer every text is cased again.
    const bool below = capitalizer || recased[id];
    for (const NodeId c : tree.ChildrenOf(id)) {
      reached[c] = true;
      recased[c] = below;
    }
  }
  return idle;
}

class Builder {
 public:
  // A plain builder (one_pick nullptr) lays every choice among groups out
  // as a kPick and fuses nothing: the program that tables are found from.
  Builder(const Tree& tree, const std::vector<bool>& idle, bool valid,
          const std::vector<std::uint32_t>* one_pick, const Expansions* expansions)
      : tree_(tree), one_pick_(one_pick), expansions_(expansions), valid_(valid), idle_(idle) {}

  Program Build(NodeId root, bool collapse) {
    p_.ways = tree_.node(root).ways;
    if (tree_.letters()) {
      p_.letters_held = tree_.letters();
      p_.letters = &DictionaryAccess::LettersOf(*p_.letters_held);
    }
    p_.collapse = collapse;
    bodies_.push_back(root);
    std::vector<std::uint32_t> body_start;
    for (std::size_t b = 0; b < bodies_.size(); ++b) {
      body_start.push_back(Index(p_.steps.size()));
      LayOutBody(bodies_[b]);
      if (one_pick_ != nullptr) FuseRuns(body_start.back());
      p_.steps.push_back({Op::kReturn, {}, false, 0, 0, 0, 0});
    }
    for (std::uint32_t& target : p_.targets) target = body_start[target];
    // The bodies after the first serve only choosers that do not take
    // tables, which never draw a run at once. A one-run loop needs every
    // pick's table.
    p_.one_run = p_.steps[0].op == Op::kRun && p_.steps[1].op == Op::kReturn;
    if (p_.one_run) {
      const Run& run = p_.runs[p_.steps[0].at];
      for (std::uint32_t k = 0; k < run.size; ++k)
        p_.one_run = p_.one_run && p_.run_picks[run.first + k].at != kNoTable;
    }
    if (p_.one_run) {
      p_.literals.reserve(p_.table.size());
      for (const TextRef& t : p_.table) p_.literals.push_back(LiteralWord(p_.text(t)));
    }
    // The wrappers keep ASCII text ASCII, and valid UTF-8 valid.
    p_.ascii = IsAscii(p_.pool) && shared_ascii_;
    p_.valid = valid_;
    // A collapser that can change no draw is left out.
    if (p_.collapse && p_.one_run && p_.ascii && !MayCollapse(p_)) p_.collapse = false;
    p_.pool.append(kTextSlack, '\0');
    return std::move(p_);
  }

  /// The kPick step of each choice that has one.
  const std::unordered_map<NodeId, std::uint32_t>& pick_steps() const { return pick_steps_; }

 private:
  enum class Action : std::uint8_t { kLayOut, kUnwrap };
  struct Work {
    NodeId node;
    Action action;
  };

  void LayOutBody(NodeId first) {
    work_.push_back({first, Action::kLayOut});
    while (!work_.empty()) {
      const Work w = work_.back();
      work_.pop_back();
      const Node& n = tree_.node(w.node);
      if (w.action == Action::kUnwrap) {
        Push({Op::kUnwrap, n.wrapper, false, 0, 0, 0, 0});
        continue;
      }
      switch (n.kind) {
        case NodeKind::kEmpty:
          break;
        case NodeKind::kText: {
          const std::string_view t = tree_.text(n.first);
          Push({Op::kText, {}, false, Index(t.size()), PoolText(t), 0, 0});
          break;
        }
        case NodeKind::kList:
          if (const LetterList* shared = tree_.shared_list(n.first)) {
            shared_ascii_ = shared_ascii_ && shared->ascii;
            Push({Op::kPickText, {}, true, shared->size, shared->first, 0, 0});
          } else {
            Push({Op::kPickText,
                  {},
                  false,
                  Index(tree_.list(n.first).size()),
                  ListTable(n.first),
                  0,
                  0});
          }
          break;
        case NodeKind::kSequence: {
          const std::span<const NodeId> kids = tree_.children(n);
          for (std::size_t i = kids.size(); i-- > 0;) work_.push_back({kids[i], Action::kLayOut});
          break;
        }
        case NodeKind::kChoice:
          LayOutChoice(w.node, n);
          break;
        case NodeKind::kWrap:
          if (!idle_[w.node]) {
            Push({Op::kWrap, n.wrapper, false, 0, 0, 0, 0});
            work_.push_back({w.node, Action::kUnwrap});
          }
          work_.push_back({n.first, Action::kLayOut});
          break;
      }
    }
  }

  void LayOutChoice(NodeId id, const Node& n) {
    const std::span<const NodeId> kids = tree_.children(n);
    if (AllFixed(tree_, n)) {
      const std::uint32_t at = Index(p_.table.size());
      for (const NodeId c : kids) {
        const Node& kid = tree_.node(c);
        const std::string_view t = kid.kind == NodeKind::kText ? tree_.text(kid.first) : "";
        p_.table.push_back({PoolText(t), Index(t.size())});
      }
      Push({Op::kPickText, {}, false, Index(kids.size()), at, 0, 0});
      return;
    }
    // Each alternative becomes a body of its own, which the pick calls.
    const std::uint32_t targets = Index(p_.targets.size());
    for (const NodeId c : kids) {
      p_.targets.push_back(Index(bodies_.size()));
      bodies_.push_back(c);
    }
    if (one_pick_ != nullptr && !one_pick_->empty() && (*one_pick_)[id] != 0) {
      std::uint32_t at = kNoTable;
      if (const auto found = expansions_->find(id); found != expansions_->end()) {
        const Expansion& e = found->second;
        at = Index(p_.table.size());
        for (std::size_t i = 0; i < e.texts.size(); ++i) {
          const TextRef t{PoolText(e.texts[i]), Index(e.texts[i].size())};
          p_.table.insert(p_.table.end(), e.copies[i], t);
        }
      }
      Push({Op::kTable, {}, false, (*one_pick_)[id], at, Index(kids.size()), targets});
      return;
    }
    pick_steps_[id] = Index(p_.steps.size());
    Push({Op::kPick, {}, false, Index(kids.size()), targets, 0, 0});
  }

  void Push(const Step& s) { p_.steps.push_back(s); }

  std::uint32_t PoolText(std::string_view t) {
    const std::uint32_t at = Index(p_.pool.size());
    p_.pool.append(t);
    Index(p_.pool.size() + kTextSlack);
    return at;
  }

  // Lists are shared by every use of their letter: one table each.
  std::uint32_t ListTable(std::uint32_t list) {
    const auto [it, fresh] = list_tables_.try_emplace(list, Index(p_.table.size()));
    if (fresh) {
      for (const std::uint32_t t : tree_.list(list)) {
        const std::string_view text = tree_.text(t);
        p_.table.push_back({PoolText(text), Index(text.size())});
      }
    }
    return it->second;
  }

  // Turns the runs of kPickText and kTable steps from `begin` on into kRun
  // steps; only within one body, which nothing jumps into but at its start.
  void FuseRuns(std::size_t begin) {
    std::vector<Step>& steps = p_.steps;
    std::size_t w = begin;
    for (std::size_t i = begin; i < steps.size();) {
      std::size_t j = i;
      std::uint64_t product = 1;
      const auto pick = [](const Step& s) { return s.op == Op::kPickText || s.op == Op::kTable; };
      for (; j < steps.size() && j - i < kRunPicks && pick(steps[j]); ++j) {
        if (steps[j].n > kRunProduct / product) break;
        product *= steps[j].n;
      }
      if (j - i < 2) {
        steps[w++] = steps[i++];
        continue;
      }
      p_.runs.push_back(
          {Index(p_.run_picks.size()), Index(j - i), RejectBelow<std::uint64_t>(product)});
      for (; i < j; ++i) {
        const bool table = steps[i].op == Op::kTable;
        p_.run_picks.push_back({steps[i].at, steps[i].n, table ? steps[i].alt_n : 0,
                                table ? steps[i].alt_at : 0, steps[i].letters});
      }
      steps[w++] = {Op::kRun, {}, false, 0, Index(p_.runs.size() - 1), 0, 0};
    }
    steps.resize(w);
  }

  const Tree& tree_;
  const std::vector<std::uint32_t>* one_pick_;
  const Expansions* expansions_;
  const bool valid_;          // every text the root can yield is valid UTF-8
  bool shared_ascii_ = true;  // every shared list used is ASCII
  Program p_;
  std::vector<NodeId> bodies_;
  std::vector<Work> work_;
  std::unordered_map<std::uint32_t, std::uint32_t> list_tables_;
  std::unordered_map<NodeId, std::uint32_t> pick_steps_;
  const std::vector<bool>& idle_;
};

// Lays out the one-pick choices' tables, as many as the budget and the
// work allow, by enumerating each one's ways through a plain program of the
// tree: way i, which a draw takes once in odds_i, fills L / odds_i of the
// table's L entries, in the order of the ways, as the pick's digits find it.
Expansions PlanTables(const Tree& tree, NodeId root, std::size_t budget,
                      const std::vector<std::uint64_t>& walks, const std::vector<bool>& idle,
                      const std::vector<std::uint32_t>& one_pick, bool valid) {
  Expansions out;
  if (budget < kLeastBudget) return out;
  if (std::all_of(one_pick.begin(), one_pick.end(), [](std::uint32_t o) { return o == 0; }))
    return out;

  Builder plain(tree, idle, valid, nullptr, nullptr);
  const Program p = plain.Build(root, false);
  const std::vector<bool> shares = SharesLetters(tree);
  std::uint64_t entries_left = std::min<std::uint64_t>(kTableEntries, budget);
  std::uint64_t shared_left = kSharedTableEntries;
  std::uint64_t work_left = kTableWork;
  for (NodeId id = static_cast<NodeId>(tree.size()); id-- > 0;) {
    const std::uint64_t odds = one_pick[id];
    if (odds == 0) continue;
    const Node& n = tree.node(id);
    const auto step = plain.pick_steps().find(id);
    const std::uint64_t entries = SaturatingAdd(n.ways, odds);
    if (step == plain.pick_steps().end() || entries > entries_left ||
        (shares[id] && entries > shared_left) || SaturatingMul(n.ways, walks[id]) > work_left) {
      continue;
    }
    work_left -= n.ways * walks[id];
    Expansion e;
    const bool fits = ForEachWay<false>(
        p, &p.steps[step->second], [&](std::string_view text, const auto& choices) {
          std::uint64_t o = 1;
          for (const auto& c : choices) o = SaturatingMul(o, c.n);
          if (odds % o != 0) return false;  // cannot be: the odds are a multiple of every way's
          e.texts.emplace_back(text);
          e.copies.push_back(odds / o);
          return true;
        });
    if (!fits) continue;
    entries_left -= entries;
    if (shares[id]) shared_left -= entries;
    out.emplace(id, std::move(e));
  }
  return out;
}

}  // namespace

Program LayOutPlain(const Tree& tree, NodeId root, bool collapse) {
  const std::vector<bool> idle(tree.size(), false);
  Builder builder(tree, idle, false, nullptr, nullptr);
  Program p = builder.Build(root, collapse);
  p.longest_walk = LongestWalks(tree)[root];
  return p;
}

Program LayOut(const Tree& tree, NodeId root, std::size_t table_budget, bool collapse) {
  const std::vector<std::uint64_t> walks = LongestWalks(tree);
  // Without a capitalizer or a reverser, which most templates are, what
  // the texts are does not matter.
  bool wrapped = false;
  for (NodeId id = 0; id < tree.size() && !wrapped; ++id) {
    wrapped = tree.node(id).kind == NodeKind::kWrap;
  }
  const TextKinds kinds = wrapped ? KindsOf(tree) : TextKinds{};
  const std::vector<bool> idle =
      wrapped ? IdleWrappers(tree, root, kinds) : std::vector<bool>(tree.size());
  const bool valid = wrapped && kinds.valid[root];
  const std::vector<std::uint32_t> one_pick = OnePickChoices(tree, root);
  const Expansions expansions = PlanTables(tree, root, table_budget, walks, idle, one_pick, valid);
  Builder builder(tree, idle, valid, &one_pick, &expansions);
  Program p = builder.Build(root, collapse);
  p.longest_walk = walks[root];
  return p;
}

}  // namespace skelwy::internal
