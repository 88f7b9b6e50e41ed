#include <string>

#include "pattern/stringers/graveyard.h"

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

Sequence::~Sequence() { internal::Graveyard::TearDown(*this); }

void Sequence::ReleaseChildren(internal::Graveyard& g) const {
  for (const StringerPtr& item : items_) g.Take(item);
  items_.clear();
}

}  // namespace skelwy
