// The compiler's intermediate form: the generator tree of a pattern, held
// in flat arrays. Nodes refer to their children by index, and every child
// is made before its parent, so one pass in index order visits children
// first, and the tree is freed as a few arrays, however deep it nests.
#ifndef SKELWY_PATTERN_TREE_TREE_H_
#define SKELWY_PATTERN_TREE_TREE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/dictionary/compiled.h"
#include "pattern/wrappers/wrapper.h"
#include "skelwy/dictionary.h"

namespace skelwy::internal {

using NodeId = std::uint32_t;

enum class NodeKind : std::uint8_t {
  kEmpty,     // yields the empty text
  kText,      // yields a fixed text
  kList,      // yields one text of a list, chosen uniformly
  kSequence,  // yields its children's texts joined
  kChoice,    // yields one child's text, chosen uniformly
  kWrap,      // yields its child's text as `wrapper` changes it
};

struct Node {
  NodeKind kind;
  Wrapper wrapper;  // kWrap
  // kText: the text's index; kList: the list's index; kSequence, kChoice:
  // the first child's index in kids; wrappers: the child.
  std::uint32_t first;
  std::uint32_t count;  // kSequence, kChoice: the number of children
  // The number of ways through the node, saturated at UINT64_MAX.
  std::uint64_t ways;
};

/// The longest text that fixed texts side by side are joined into: a
/// joined text can be joined again one level up, and deep nesting would
/// otherwise copy ever longer texts at every level.
inline constexpr std::size_t kLongestJoin = 64;

class Tree {
 public:
  Tree() = default;
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  NodeId Empty();
  NodeId Text(std::string_view text);
  /// A uniform choice over list `list`, which must not be empty.
  NodeId List(std::uint32_t list);
  /// The children's texts joined; a run of fixed texts becomes one text.
  NodeId Sequence(std::span<const NodeId> children);
  /// A uniform choice among two or more children.
  NodeId Choice(std::span<const NodeId> children);
  NodeId Wrap(Wrapper wrapper, NodeId child);

  /// Adds a list of texts for List nodes and returns its index.
  std::uint32_t AddList(std::vector<std::uint32_t> texts);
  /// Adds a list that is a letter of `letters`, whose texts stay there: the
  /// program picks from the dictionary's own table. Every shared list of a
  /// tree comes from one dictionary.
  std::uint32_t AddSharedList(const CompiledDictionary& letters, const LetterList& list);
  /// Adds a text for lists and returns its index.
  std::uint32_t AddText(std::string_view text);

  const Node& node(NodeId id) const { return nodes_[id]; }
  std::size_t size() const { return nodes_.size(); }
  std::span<const NodeId> children(const Node& n) const {
    return std::span<const NodeId>(kids_).subspan(n.first, n.count);
  }
  /// The children of any node: a sequence's or a choice's, a wrapper's one,
  /// none for the others.
  std::span<const NodeId> ChildrenOf(NodeId id) const {
    const Node& n = nodes_[id];
    if (n.kind == NodeKind::kSequence || n.kind == NodeKind::kChoice) return children(n);
    if (n.kind == NodeKind::kWrap) return std::span<const NodeId>(&n.first, 1);
    return {};
  }
  std::string_view text(std::uint32_t t) const {
    return std::string_view(pool_).substr(texts_[t].offset, texts_[t].size);
  }
  /// A list's own texts; none for a shared list (see shared_list).
  std::span<const std::uint32_t> list(std::uint32_t l) const { return lists_[l].texts; }
  /// The letter of a shared list, or nullptr for a list of its own texts.
  const LetterList* shared_list(std::uint32_t l) const { return lists_[l].shared; }
  std::size_t list_size(std::uint32_t l) const {
    return lists_[l].shared != nullptr ? lists_[l].shared->size : lists_[l].texts.size();
  }
  /// The dictionary that the shared lists are letters of, if any.
  const std::optional<CompiledDictionary>& letters() const { return letters_; }
  /// Whether the node always yields the same text, and no choice is made.
  bool IsFixed(NodeId id) const {
    const NodeKind k = nodes_[id].kind;
    return k == NodeKind::kEmpty || k == NodeKind::kText;
  }

 private:
  struct Span {
    std::uint32_t offset;
    std::uint32_t size;
  };
  NodeId Add(Node n);

  std::vector<Node> nodes_;
  std::vector<NodeId> kids_;
  std::string pool_;
  std::vector<Span> texts_;
  struct ListOf {
    std::vector<std::uint32_t> texts;
    const LetterList* shared = nullptr;
  };
  std::vector<ListOf> lists_;
  std::optional<CompiledDictionary> letters_;
};

/// Counts of ways and of work, which saturate rather than wrap.
inline std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  std::uint64_t r;
  return __builtin_add_overflow(a, b, &r) ? UINT64_MAX : r;
}
inline std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b) {
  std::uint64_t r;
  return __builtin_mul_overflow(a, b, &r) ? UINT64_MAX : r;
}

/// Checks an index against the 32-bit indices of the compiled forms: far
/// beyond any pattern that fits in memory, and checked all the same.
std::uint32_t Index(std::size_t i);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_TREE_TREE_H_
