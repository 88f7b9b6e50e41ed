#include "pattern/enumerate.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pattern/stringers/walker.h"
#include "pattern/wrappers/wrapper_node.h"

namespace skelwy::internal {
namespace {

using Kind = Stringer::Kind;

bool IsLeaf(Kind k) { return k == Kind::kLiteral || k == Kind::kEmpty; }

std::size_t ChildCount(const Stringer& node) {
  switch (node.kind()) {
    case Kind::kSequence:
      return static_cast<const Sequence&>(node).items().size();
    case Kind::kRandom:
      return static_cast<const Random&>(node).items().size();
    case Kind::kCapitalizer:
    case Kind::kReverser:
    case Kind::kCollapser:
      return 1;
    default:
      return 0;
  }
}

const Stringer* Child(const Stringer& node, std::size_t i) {
  switch (node.kind()) {
    case Kind::kSequence:
      return static_cast<const Sequence&>(node).items()[i].get();
    case Kind::kRandom:
      return static_cast<const Random&>(node).items()[i].get();
    default:
      return static_cast<const WrapperNode&>(node).s().get();
  }
}

// Replays the choices of the previous walk up to the last one it advanced,
// and takes the first child at every choice after that: walking once per
// Advance visits the ways through the tree one by one, depth first.
class Odometer final : public Walker::Chooser {
 public:
  std::size_t Choose(std::size_t n) override {
    if (pos_ == choices_.size()) choices_.push_back({0, n});
    return choices_[pos_++].index;
  }
  void Rewind() { pos_ = 0; }
  /// The product of the child counts of the current way's choices, or the
  /// largest value when it overflows (a chain of nested choices can have
  /// far larger odds than ways).
  std::uint64_t Odds() const {
    std::uint64_t odds = 1;
    for (const Choice& c : choices_) {
      if (__builtin_mul_overflow(odds, c.n, &odds)) return UINT64_MAX;
    }
    return odds;
  }
  /// Moves to the next way; false after the last.
  bool Advance() {
    while (!choices_.empty() && choices_.back().index + 1 == choices_.back().n) choices_.pop_back();
    if (choices_.empty()) return false;
    ++choices_.back().index;
    return true;
  }

 private:
  struct Choice {
    std::size_t index;
    std::size_t n;
  };
  std::vector<Choice> choices_;
  std::size_t pos_ = 0;
};

}  // namespace

std::uint64_t CountPaths(const Stringer& root, std::uint64_t limit) {
  if (root.kind() == Kind::kForeign) return 0;
  if (IsLeaf(root.kind())) return limit >= 1 ? 1 : 0;

  // A node still open: its next child, and the product or sum so far. Every
  // part has at least one way, so a partial count only grows, and the walk
  // stops at the first one past the limit.
  struct Open {
    const Stringer* node;
    std::size_t next;
    std::uint64_t ways;
  };
  std::vector<Open> stack;
  const auto open = [&stack](const Stringer* node) {
    stack.push_back({node, 0, node->kind() == Kind::kRandom ? 0U : 1U});
  };
  // Folds a finished child's count into the node above it.
  const auto fold = [limit](Open& parent, std::uint64_t ways) {
    switch (parent.node->kind()) {
      case Kind::kSequence:
        if (__builtin_mul_overflow(parent.ways, ways, &parent.ways)) return false;
        break;
      case Kind::kRandom:
        if (__builtin_add_overflow(parent.ways, ways, &parent.ways)) return false;
        break;
      default:
        parent.ways = ways;
        break;
    }
    return parent.ways <= limit;
  };

  open(&root);
  for (;;) {
    Open& top = stack.back();
    const std::size_t kids = ChildCount(*top.node);
    if (top.next < kids) {
      const Stringer* child = Child(*top.node, top.next++);
      if (child == nullptr || child->kind() == Kind::kForeign) return 0;
      if (IsLeaf(child->kind())) {
        if (!fold(top, 1)) return 0;
      } else {
        open(child);
      }
      continue;
    }
    // A Random with no children yields the empty text: one way.
    const std::uint64_t ways = kids == 0 ? 1 : top.ways;
    stack.pop_back();
    if (stack.empty()) return ways <= limit ? ways : 0;
    if (!fold(stack.back(), ways)) return 0;
  }
}

bool EnumerateWays(const Stringer& root, std::uint64_t limit,
                   const std::function<bool(std::string_view, std::uint64_t)>& each) {
  if (CountPaths(root, limit) == 0) return false;
  // The tree's own walk, with the choices scripted: the wrappers and the
  // collapser act exactly as they do in a draw.
  Odometer ways;
  TextBuffer buf;
  do {
    ways.Rewind();
    buf.clear();
    Walker::Append(root, buf, ways);
    if (!each(buf.view(), ways.Odds())) return false;
  } while (ways.Advance());
  return true;
}

bool EnumerateTexts(const Stringer& root, std::uint64_t limit,
                    const std::function<void(std::string_view)>& each) {
  return EnumerateWays(root, limit, [&each](std::string_view text, std::uint64_t) {
    each(text);
    return true;
  });
}

}  // namespace skelwy::internal
