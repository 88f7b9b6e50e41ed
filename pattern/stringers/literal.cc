#include <cstring>
#include <utility>

#include "skelwy/stringer.h"

namespace skelwy::internal {

FixedText::FixedText(std::string&& text) : text_(std::move(text)) {
  // Word copies, not a call: the dictionary makes hundreds at start-up.
  const char* p = text_.data();
  const std::size_t n = text_.size();
  if (n >= 8 && n <= kHead) {
    std::memcpy(head_, p, 8);
    std::memcpy(head_ + n - 8, p + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(head_, p, 4);
    std::memcpy(head_ + n - 4, p + n - 4, 4);
  } else if (n > 0 && n < 4) {
    head_[0] = p[0];
    head_[n / 2] = p[n / 2];
    head_[n - 1] = p[n - 1];
  }
}

}  // namespace skelwy::internal
