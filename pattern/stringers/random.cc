#include "skelwy/random.h"

#include <utility>

#include "pattern/stringers/graveyard.h"
#include "pattern/stringers/walker.h"

namespace skelwy {

Random::Random(std::shared_ptr<const StringerList> items, RandFunc rndfn)
    : Stringer(Kind::kRandom),
      items_(std::move(items)),
      rndfn_(std::move(rndfn)),
      default_source_(rndfn_.target<internal::DefaultIntN>() != nullptr) {}

Random::~Random() { internal::Graveyard::TearDown(*this); }

void Random::ReleaseChildren(internal::Graveyard& g) const {
  // The list is const and may be shared; the graveyard takes a child only
  // when this list, and so this node, is all that holds it.
  if (items_ && items_.use_count() == 1) {
    for (const StringerPtr& item : *items_) g.Take(item);
  }
  items_.reset();
}

StringerPtr MakeRandom(std::shared_ptr<const StringerList> items, RandFunc rndfn) {
  return std::make_shared<Random>(std::move(items), std::move(rndfn));
}

StringerPtr MakeRandom(StringerList items, RandFunc rndfn) {
  return MakeRandom(std::make_shared<const StringerList>(std::move(items)), std::move(rndfn));
}

}  // namespace skelwy
