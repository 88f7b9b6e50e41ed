#include <string>

#include "pattern/stringers/walker.h"

namespace skelwy {

Sequence::Sequence(StringerList items) : Stringer(Kind::kSequence), items_(std::move(items)) {
  // Only direct Literal and Empty children are joined: joining nested joined
  // Sequences too would copy a deep pattern's text once per level.
  std::string joined;
  for (const StringerPtr& item : items_) {
    if (!item) return;
    if (item->kind() == Kind::kLiteral) {
      joined += static_cast<const Literal&>(*item).text();
    } else if (item->kind() != Kind::kEmpty) {
      return;
    }
  }
  fixed_ = true;
  joined_ = internal::FixedText(std::move(joined));
}

Sequence::~Sequence() { internal::Walker::Destroy(items_); }

void Sequence::ReleaseChildren(StringerList& into) const {
  for (auto& item : items_) into.push_back(std::move(item));
  items_.clear();
}

}  // namespace skelwy
