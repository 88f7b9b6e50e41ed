#include "pattern/program/layout.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "pattern/program/tree_facts.h"
#include "pattern/random/bounded.h"

namespace skelwy::internal {
namespace {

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

class Builder {
 public:
  // A plain builder (one_pick nullptr) lays every choice among groups out
  // as a kPick and fuses nothing. `walks` is each node's LongestWalks,
  // needed only with one_pick; `wraps` its WrapsBelow, nullptr for a tree
  // without a wrapper.
  Builder(const Tree& tree, const std::vector<bool>& idle, bool valid,
          const std::vector<std::uint32_t>* one_pick, const std::vector<std::uint64_t>* walks,
          const std::vector<bool>* wraps = nullptr)
      : tree_(tree),
        one_pick_(one_pick),
        walks_(walks),
        wraps_(wraps),
        valid_(valid),
        idle_(idle) {}

  // The steps of the program; its tables of one-pick choices are left to
  // PlanTables, and the rest to Seal.
  LaidOut Build(NodeId root, bool collapse) {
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
    // Every draw is ASCII when the texts are, the shared letters' too, and
    // every wrapper keeps them so.
    p_.ascii = IsAscii(p_.pool) && shared_ascii_;
    for (NodeId id = 0; id < tree_.size() && p_.ascii; ++id) {
      const Node& n = tree_.node(id);
      p_.ascii = n.kind != NodeKind::kWrap || KindOf(n.wrapper).keeps_ascii;
    }
    p_.valid = valid_;
    // The budget goes to the choices from the tree's last node back: the
    // order fixes which tables a budget buys.
    std::sort(choices_.begin(), choices_.end(),
              [](const TableChoice& a, const TableChoice& b) { return a.node > b.node; });
    return {std::move(p_), std::move(choices_)};
  }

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
      if (shares_.empty() && tree_.letters()) shares_ = SharesLetters(tree_);
      choices_.push_back({id, targets, Index(kids.size()), (*one_pick_)[id], n.ways, (*walks_)[id],
                          !shares_.empty() && shares_[id], wraps_ != nullptr && (*wraps_)[id]});
      Push({Op::kTable, {}, false, (*one_pick_)[id], kNoTable, Index(kids.size()), targets});
      return;
    }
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
  const std::vector<std::uint64_t>* walks_;
  const std::vector<bool>* wraps_;
  const bool valid_;          // every text the root can yield is valid UTF-8
  bool shared_ascii_ = true;  // every shared list used is ASCII
  Program p_;
  std::vector<NodeId> bodies_;
  std::vector<Work> work_;
  std::unordered_map<std::uint32_t, std::uint32_t> list_tables_;
  std::vector<TableChoice> choices_;
  std::vector<bool> shares_;  // SharesLetters, made when first needed
  const std::vector<bool>& idle_;
};

}  // namespace

Program LayOutPlain(const Tree& tree, NodeId root, bool collapse) {
  const std::vector<bool> idle(tree.size(), false);
  LaidOut laid_out = Builder(tree, idle, false, nullptr, nullptr).Build(root, collapse);
  Seal(laid_out.program);
  return std::move(laid_out.program);
}

LaidOut LayOut(const Tree& tree, NodeId root, bool collapse) {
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
  const std::vector<bool> wraps = wrapped ? WrapsBelow(tree) : std::vector<bool>{};
  return Builder(tree, idle, valid, &one_pick, &walks, wrapped ? &wraps : nullptr)
      .Build(root, collapse);
}

void Seal(Program& p) {
  // The bodies after the first serve only choosers that do not take
  // tables, which never draw a run at once. A one-run loop needs every
  // pick's table.
  p.one_run = p.steps[0].op == Op::kRun && p.steps[1].op == Op::kReturn;
  if (p.one_run) {
    const Run& run = p.runs[p.steps[0].at];
    for (std::uint32_t k = 0; k < run.size; ++k)
      p.one_run = p.one_run && p.run_picks[run.first + k].at != kNoTable;
  }
  if (p.one_run) {
    p.literals.reserve(p.table.size());
    for (const TextRef& t : p.table) p.literals.push_back(LiteralWord(p.text(t)));
  }
  // A collapser that can change no draw is left out.
  if (p.collapse && p.one_run && p.ascii && !MayCollapse(p)) p.collapse = false;
  p.pool.append(kTextSlack, '\0');
}

}  // namespace skelwy::internal
