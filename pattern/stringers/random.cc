#include "skelwy/random.h"

#include <utility>

#include "pattern/stringers/walker.h"

namespace skelwy {

Random::Random(std::shared_ptr<const StringerList> items, RandFunc rndfn)
    : Stringer(Kind::kRandom),
      items_(std::move(items)),
      rndfn_(std::move(rndfn)),
      default_source_(rndfn_.target<internal::DefaultIntN>() != nullptr) {}

Random::~Random() {
  if (items_ && items_.use_count() == 1) {
    // The list is shared and const; copying its pointers out leaves each
    // child held by the work list alone once the list goes.
    StringerList kids(items_->begin(), items_->end());
    items_.reset();
    internal::Walker::Destroy(kids);
  }
}

void Random::ReleaseChildren(StringerList& into) const {
  if (items_ && items_.use_count() == 1) into.insert(into.end(), items_->begin(), items_->end());
  items_.reset();
}

StringerPtr MakeRandom(std::shared_ptr<const StringerList> items, RandFunc rndfn) {
  return std::make_shared<Random>(std::move(items), std::move(rndfn));
}

StringerPtr MakeRandom(StringerList items, RandFunc rndfn) {
  return MakeRandom(std::make_shared<const StringerList>(std::move(items)), std::move(rndfn));
}

}  // namespace skelwy
