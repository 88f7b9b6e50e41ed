#include "pattern/stringers/walker.h"

namespace skelwy {

Sequence::~Sequence() { internal::Walker::Destroy(items_); }

void Sequence::ReleaseChildren(StringerList& into) const {
  for (auto& item : items_) into.push_back(std::move(item));
  items_.clear();
}

}  // namespace skelwy
