// Common shape of the three text wrappers: one wrapped generator `s`, called
// exactly once per text, and a transform of that text.
#ifndef SKELWY_PATTERN_WRAPPERS_WRAPPER_NODE_H_
#define SKELWY_PATTERN_WRAPPERS_WRAPPER_NODE_H_

#include <string>
#include <string_view>

#include "skelwy/stringer.h"

namespace skelwy::internal {

class WrapperNode : public Stringer {
 public:
  const StringerPtr& s() const { return s_; }
  ~WrapperNode() override;

 protected:
  WrapperNode(Kind kind, StringerPtr s) : Stringer(kind), s_(std::move(s)) {}

 private:
  void ReleaseChildren(Graveyard& g) const override;
  mutable StringerPtr s_;
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_WRAPPERS_WRAPPER_NODE_H_
