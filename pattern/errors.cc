/*
 * Builds the readable message of an error: a fixed phrase for its code, with the position put
 * before it and the letter after it when the error has them.
 */
#include <cstdint>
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
    case ErrorCode::kInvalidLetter:
      return "invalid letter";
    case ErrorCode::kInvalidText:
      return "invalid text";
    case ErrorCode::kUnknownTemplate:
      return "unknown template";
    case ErrorCode::kNoNames:
      return "no names";
  }
  // Reached only by a value outside the cases above, such as a cast integer.
  return "unknown error";
}

std::string Error::Text() const {
  std::string text;
  // An error with left_open_ set shows no position even when it has one.
  if (has_position() && !left_open_) {
    text = "pos: ";
    text += std::to_string(position_);
    text += " error: ";
  }
  text += ToString(code_);
  if (has_letter_) {
    if (code_ == ErrorCode::kInvalidText) text += " for letter";
    // U+ and at least four hexadecimal digits, as Unicode writes a code
    // point; a key past U+10FFFF shows all its digits.
    char digits[16];
    int n = 0;
    // Digits are stored lowest first and read back from the end: 0xE9 stores 9, E, 0, 0 and prints
    // 00E9. 32 bits give at most eight digits.
    std::uint32_t v = static_cast<std::uint32_t>(letter_);
    do {
      digits[n++] = "0123456789ABCDEF"[v & 15];
      v >>= 4;
    } while (v != 0);
    while (n < 4) digits[n++] = '0';
    text += " U+";
    while (n > 0) text += digits[--n];
  }
  return text;
}

}  // namespace skelwy
