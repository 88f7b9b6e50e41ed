/*
 * Turns error codes into fixed phrases and builds an Error's message from them.
 */
#include <string>
#include <string_view>

#include "skelwy/error.h"

namespace skelwy {

std::string_view ToString(ErrorCode code) noexcept {
  switch (code) {
    case ErrorCode::kEmptyStack:
      return "empty stack";
    case ErrorCode::kInvalidSplit:
      return "invalid split";
    case ErrorCode::kUnbalancedGroup:
      return "unbalanced group";
    case ErrorCode::kWorkLimit:
      return "work limit";
  }
  // Reached only by a value outside the cases above.
  return "unknown error";
}

std::string Error::Text() const {
  std::string text;
  // Position 3 with kInvalidSplit gives "pos: 3 error: invalid split"; otherwise the phrase stands
  // alone.
  if (has_position() && !left_open_) {
    text = "pos: ";
    text += std::to_string(position_);
    text += " error: ";
  }
  text += ToString(code_);
  return text;
}

}  // namespace skelwy
