/*
 * Builds a pattern's generator tree from the bottom up: texts and lists are stored first, then
 * nodes that refer to them by index, then the parents over those nodes. The count of ways rises
 * with it, multiplied through sequences and summed through choices.
 */
#include "pattern/tree/tree.h"

#include <cstdint>
#include <new>

namespace skelwy::internal {

// UINT32_MAX itself is refused too, so the largest index is one less.
std::uint32_t Index(std::size_t i) {
  if (i >= UINT32_MAX) throw std::bad_alloc();
  return static_cast<std::uint32_t>(i);
}

NodeId Tree::Add(Node n) {
  const NodeId id = Index(nodes_.size());
  nodes_.push_back(n);
  return id;
}

std::uint32_t Tree::AddText(std::string_view text) {
  const std::uint32_t t = Index(texts_.size());
  texts_.push_back({Index(pool_.size()), Index(text.size())});
  pool_.append(text);
  // Offset and size may each fit while their sum does not, so the new end is checked as well.
  Index(pool_.size());
  return t;
}

std::uint32_t Tree::AddList(std::vector<std::uint32_t> texts) {
  const std::uint32_t l = Index(lists_.size());
  lists_.push_back({std::move(texts), nullptr});
  return l;
}

// Only the first call's dictionary is kept. The tree holds the address of `list`, which must stay
// valid while the tree is read.
std::uint32_t Tree::AddSharedList(const CompiledDictionary& letters, const LetterList& list) {
  if (!letters_) letters_ = letters;
  const std::uint32_t l = Index(lists_.size());
  lists_.push_back({{}, &list});
  return l;
}

NodeId Tree::Empty() { return Add({NodeKind::kEmpty, {}, 0, 0, 1}); }

NodeId Tree::Text(std::string_view text) {
  if (text.empty()) return Empty();
  return Add({NodeKind::kText, {}, AddText(text), 0, 1});
}

NodeId Tree::List(std::uint32_t list) {
  return Add({NodeKind::kList, {}, list, 0, static_cast<std::uint64_t>(list_size(list))});
}

NodeId Tree::Sequence(std::span<const NodeId> children) {
  // Fixed texts side by side are joined into one, so that a literal group
  // such as "(bil)" is copied at once rather than letter by letter.
  std::vector<NodeId> kept;
  kept.reserve(children.size());
  std::string joined;
  bool joining = false;
  std::uint64_t ways = 1;
  const auto flush = [&] {
    if (joining) kept.push_back(Text(joined));
    joined.clear();
    joining = false;
  };
  for (const NodeId c : children) {
    const Node n = nodes_[c];  // a copy: flushing adds nodes
    if (n.kind == NodeKind::kEmpty) continue;
    if (n.kind == NodeKind::kText && joined.size() + text(n.first).size() <= kLongestJoin) {
      joined.append(text(n.first));
      joining = true;
      continue;
    }
    // Nothing is pending, so this text alone exceeds kLongestJoin: its node is reused uncopied.
    if (n.kind == NodeKind::kText && !joining) {
      kept.push_back(c);
      continue;
    }
    // After 40 pending bytes, a text of 30 would make 70, over 64: the 40 become a node and the 30
    // keep theirs.
    flush();
    kept.push_back(c);
    ways = SaturatingMul(ways, n.ways);
  }
  flush();
  if (kept.empty()) return Empty();
  if (kept.size() == 1) return kept[0];
  const std::uint32_t first = Index(kids_.size());
  kids_.insert(kids_.end(), kept.begin(), kept.end());
  return Add({NodeKind::kSequence, {}, first, Index(kept.size()), ways});
}

NodeId Tree::Choice(std::span<const NodeId> children) {
  std::uint64_t ways = 0;
  // Empty children count as well: children of 2, 3 and 1 ways give 6.
  for (const NodeId c : children) ways = SaturatingAdd(ways, nodes_[c].ways);
  const std::uint32_t first = Index(kids_.size());
  kids_.insert(kids_.end(), children.begin(), children.end());
  return Add({NodeKind::kChoice, {}, first, Index(children.size()), ways});
}

NodeId Tree::Wrap(Wrapper wrapper, NodeId child) {
  // The child's id sits in `first` itself, not in kids_.
  return Add({NodeKind::kWrap, wrapper, child, 0, nodes_[child].ways});
}

}  // namespace skelwy::internal
