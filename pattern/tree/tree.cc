#include "pattern/tree/tree.h"

#include <cstdint>
#include <new>

namespace skelwy::internal {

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
  Index(pool_.size());
  return t;
}

std::uint32_t Tree::AddList(std::vector<std::uint32_t> texts) {
  const std::uint32_t l = Index(lists_.size());
  lists_.push_back({std::move(texts), nullptr});
  return l;
}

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
  Joining j;
  std::vector<NodeId> kept;
  kept.reserve(children.size());
  for (const NodeId c : children) Join(j, kept, c);
  return EndJoin(j, kept, 0);
}

// Fixed texts side by side are joined into one, so that a literal group
// such as "(bil)" is copied at once rather than letter by letter. A text
// that would make the join too long is kept as it is, and joining starts
// again after it.
void Tree::Join(Joining& j, std::vector<NodeId>& kept, NodeId child) {
  const Node& n = nodes_[child];
  if (n.kind == NodeKind::kEmpty) return;
  if (n.kind == NodeKind::kText) {
    const std::string_view t = text(n.first);
    if (j.text.size() + t.size() <= kLongestJoin) {
      j.text.append(t);
      j.joining = true;
      return;
    }
    if (!j.joining) {
      kept.push_back(child);
      return;
    }
  }
  const std::uint64_t ways = n.ways;  // before flushing adds nodes
  if (j.joining) {
    kept.push_back(Text(j.text));
    j.text.clear();
    j.joining = false;
  }
  kept.push_back(child);
  j.ways = SaturatingMul(j.ways, ways);
}

void Tree::JoinText(Joining& j, std::vector<NodeId>& kept, std::string_view t) {
  if (t.empty()) return;
  if (j.text.size() + t.size() <= kLongestJoin) {
    j.text.append(t);
    j.joining = true;
    return;
  }
  Join(j, kept, Text(t));
}

NodeId Tree::EndJoin(Joining& j, std::vector<NodeId>& kept, std::size_t from) {
  if (j.joining) kept.push_back(Text(j.text));
  const std::uint64_t ways = j.ways;
  j.text.clear();
  j.joining = false;
  j.ways = 1;
  const std::size_t size = kept.size() - from;
  NodeId node;
  if (size == 0) {
    node = Empty();
  } else if (size == 1) {
    node = kept[from];
  } else {
    const std::uint32_t first = Index(kids_.size());
    kids_.insert(kids_.end(), kept.begin() + static_cast<std::ptrdiff_t>(from), kept.end());
    node = Add({NodeKind::kSequence, {}, first, Index(size), ways});
  }
  kept.resize(from);
  return node;
}

NodeId Tree::Choice(std::span<const NodeId> children) {
  std::uint64_t ways = 0;
  for (const NodeId c : children) ways = SaturatingAdd(ways, nodes_[c].ways);
  const std::uint32_t first = Index(kids_.size());
  kids_.insert(kids_.end(), children.begin(), children.end());
  return Add({NodeKind::kChoice, {}, first, Index(children.size()), ways});
}

NodeId Tree::Wrap(Wrapper wrapper, NodeId child) {
  return Add({NodeKind::kWrap, wrapper, child, 0, nodes_[child].ways});
}

}  // namespace skelwy::internal
