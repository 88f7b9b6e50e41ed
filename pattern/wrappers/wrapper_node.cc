/*
 * Builds the three text wrappers around a moved-in generator and takes wrapper nodes down: the
 * destructor passes the node to Graveyard::TearDown, and ReleaseChildren gives the wrapped child
 * to a graveyard before clearing its own reference.
 */
#include "pattern/wrappers/wrapper_node.h"

#include "pattern/stringers/graveyard.h"
#include "pattern/wrappers/capitalizer.h"
#include "pattern/wrappers/collapser.h"
#include "pattern/wrappers/reverser.h"

namespace skelwy {
namespace internal {

WrapperNode::~WrapperNode() { Graveyard::TearDown(*this); }

void WrapperNode::ReleaseChildren(Graveyard& g) const {
  g.Take(s_);
  s_.reset();
}

}  // namespace internal

StringerPtr Capitalized(StringerPtr s) {
  return std::make_shared<internal::capitalizer>(std::move(s));
}
StringerPtr Reversed(StringerPtr s) { return std::make_shared<internal::reverser>(std::move(s)); }
StringerPtr Collapsed(StringerPtr s) { return std::make_shared<internal::collapser>(std::move(s)); }

}  // namespace skelwy
