/*
 * Works out facts about a generator tree ahead of its layout, each as a vector indexed by NodeId.
 * The passes rely on children having lower ids than their parents: facts that rise from the
 * leaves, such as odds, walk costs and text kinds, take one ascending loop, while facts that come
 * down from the root, such as what lies above a node, take a descending one. No pass recurses, so
 * deep nesting costs no stack. The text kinds must be found before the idle wrappers, which are
 * decided from them.
 */
#include "pattern/program/tree_facts.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <vector>

#include "pattern/program/program.h"
#include "pattern/wrappers/wrapper.h"
#include "unicode/unicode.h"
#include "unicode/utf8.h"

namespace skelwy::internal {
namespace {

// The least common multiple of the odds of each node's ways (a way taken
// once in o draws has odds o), or 0 where it passes kOnePickOdds, children
// before parents. A sequence's is the product of its children's (for each
// prime, the greatest powers add), a choice among k children's is k times
// the least common multiple of theirs.
std::vector<std::uint32_t> WaysOdds(const Tree& tree) {
  std::vector<std::uint32_t> odds(tree.size(), 1);
  // Zero stands for "too large" and sticks: a product or lcm with 0 is 0 again. Two capped factors
  // are each at most 2^16, so multiplying them cannot overflow 64 bits.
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
        // For a choice between a text and an inner choice of two texts, the children's odds are 1
        // and 2, their lcm is 2, and two alternatives make it 4. The lone text then fills 4 / 2 =
        // 2 of the 4 entries, the inner texts one each.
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

}  // namespace

// True also for a node without children.
bool AllFixed(const Tree& tree, const Node& n) {
  for (const NodeId c : tree.children(n)) {
    if (!tree.IsFixed(c)) return false;
  }
  return true;
}

// Costs saturate rather than wrap, so a huge pattern looks too expensive, never cheap. As an
// example, the text "ab" costs 1 + 2 = 3, a choice between it and "c" costs 3 + 2 = 5, and a
// wrapper around that choice costs 5 + 2 + 2 = 9, since it goes over the longest text once more.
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
        // Clears the initial 1: a sequence costs only what its children do.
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

// The result is empty when no choice has a child that isn't fixed, so check for that before
// indexing. Otherwise an entry holds the pick's count, or 0 where the node is no such pick.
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
    // Parents are visited first, so the outermost choice within the cap wins and those inside it
    // stay 0. A choice over the cap doesn't set `inside`, which leaves the choices below it free
    // to become picks of their own.
    if (!inside[id] && n.kind == NodeKind::kChoice && odds[id] != 0 && !AllFixed(tree, n)) {
      one_pick[id] = odds[id];
    }
    for (const NodeId c : tree.ChildrenOf(id)) {
      reached[c] = true;
      // Plain assignment, which counts on each node having a single parent.
      inside[c] = inside[id] || one_pick[id] != 0;
    }
  }
  return one_pick;
}

TextKinds KindsOf(const Tree& tree) {
  TextKinds k{std::vector<bool>(tree.size()), std::vector<bool>(tree.size())};
  for (NodeId id = 0; id < tree.size(); ++id) {
    const Node& n = tree.node(id);
    bool valid = true, stable = true;
    const auto text = [&](std::string_view t) {
      // A case-stable text has already been decoded as valid, so only the others need the second
      // check.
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
        valid = k.valid[n.first] && KindOf(n.wrapper).keeps_valid;
        // Requiring `valid` here keeps the rule that a stable node is also a valid one.
        stable = valid && k.stable[n.first] && KindOf(n.wrapper).keeps_case_stable;
        break;
      case NodeKind::kEmpty:
        break;
    }
    k.valid[id] = valid;
    k.stable[id] = stable;
  }
  return k;
}

std::vector<bool> IdleWrappers(const Tree& tree, NodeId root, const TextKinds& kinds) {
  static_assert(std::size(kWrappers) <= 32, "the kinds above a node are bits of a word");
  std::vector<bool> idle(tree.size()), reached(tree.size());
  std::vector<std::uint32_t> above(tree.size());  // the kinds of the wrappers above each node
  reached[root] = true;
  const auto wrapper = [&](NodeId id) -> const WrapperKind* {
    const Node& n = tree.node(id);
    return n.kind == NodeKind::kWrap ? &KindOf(n.wrapper) : nullptr;
  };
  for (NodeId id = static_cast<NodeId>(tree.size()); id-- > 0;) {
    if (!reached[id]) continue;
    const Node& n = tree.node(id);
    std::uint32_t below = above[id];
    if (const WrapperKind* kind = wrapper(id)) {
      const std::uint32_t bit = std::uint32_t{1} << static_cast<unsigned>(n.wrapper);
      // The outermost wrapper of a kind finds no bit of its own above it and so still applies;
      // only repeats further in, at any depth, stand idle.
      if (kind->idle == Idle::kInsideItself && (above[id] & bit) != 0 && kinds.stable[n.first]) {
        idle[id] = true;
      }
      const WrapperKind* inner = wrapper(n.first);
      // Two directly nested wrappers of one kind cancel. Skipping a node already idle keeps pairs
      // from overlapping: of three in a row, the outer two go and the innermost still applies.
      if (kind->idle == Idle::kInPairs && !idle[id] && inner == kind &&
          kinds.valid[tree.node(n.first).first]) {
        idle[id] = true;
        idle[n.first] = true;
      }
      below |= bit;
    }
    for (const NodeId c : tree.ChildrenOf(id)) {
      reached[c] = true;
      above[c] = below;
    }
  }
  return idle;
}

namespace {

// Whether each node, or a node below it, is one that `is` holds true of.
template <typename Is>
std::vector<bool> AnyBelow(const Tree& tree, Is is) {
  // A node counts as below itself, and the whole tree is covered, whether or not the root reaches
  // it.
  std::vector<bool> below(tree.size());
  for (NodeId id = 0; id < tree.size(); ++id) {
    bool b = is(tree.node(id));
    for (const NodeId c : tree.ChildrenOf(id)) b = b || below[c];
    below[id] = b;
  }
  return below;
}

}  // namespace

// PlanTables holds choices marked by this to a smaller allowance of table entries.
std::vector<bool> SharesLetters(const Tree& tree) {
  return AnyBelow(tree, [&tree](const Node& n) {
    return n.kind == NodeKind::kList && tree.shared_list(n.first) != nullptr;
  });
}

// Where draws count their work, a choice marked by this gets no table.
std::vector<bool> WrapsBelow(const Tree& tree) {
  return AnyBelow(tree, [](const Node& n) { return n.kind == NodeKind::kWrap; });
}

}  // namespace skelwy::internal
