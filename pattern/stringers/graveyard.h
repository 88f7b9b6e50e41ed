// Tears generator trees down without recursion and without allocating.
#ifndef SKELWY_PATTERN_STRINGERS_GRAVEYARD_H_
#define SKELWY_PATTERN_STRINGERS_GRAVEYARD_H_

#include <utility>

#include "skelwy/stringer.h"

namespace skelwy::internal {

/// A list of nodes waiting to be torn down, linked through the nodes
/// themselves. A node's destructor hands its children here rather than
/// letting their destructors nest, so a tree of any depth dies on a call
/// stack of constant depth; and since no list grows, teardown works when
/// memory has run out.
class Graveyard {
 public:
  Graveyard() = default;
  Graveyard(const Graveyard&) = delete;
  Graveyard& operator=(const Graveyard&) = delete;
  ~Graveyard() { Drain(); }

  /// Takes in `p` when the caller's slot is its only owner; the caller then
  /// clears the slot. A node that something else holds is left to it.
  void Take(const StringerPtr& p) noexcept {
    if (p && p.use_count() == 1) {
      p->next_dying_ = std::move(head_);
      head_ = p;
    }
  }

  /// Tears down every node taken in, and the children they alone own.
  void Drain() noexcept {
    while (head_) {
      StringerPtr p = std::move(head_);
      head_ = std::move(p->next_dying_);
      p->ReleaseChildren(*this);
      // p dies here, with nothing left below it.
    }
  }

  /// For a node's destructor: tears down what `node` alone owns.
  static void TearDown(const Stringer& node) noexcept {
    Graveyard g;
    node.ReleaseChildren(g);
  }

 private:
  StringerPtr head_;
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_STRINGERS_GRAVEYARD_H_
