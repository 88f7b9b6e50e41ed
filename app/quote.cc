#include "app/quote.h"

#include <cstddef>
#include <cstdint>

#include "unicode/unicode.h"
#include "unicode/utf8.h"

namespace skelwy::app {
namespace {

void AppendHex(std::uint32_t value, int digits, std::string& out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    out += kDigits[(value >> shift) & 0xF];
  }
}

// Appends the code point r as it stands inside quotes delimited by `quote`.
void AppendEscaped(char32_t r, char quote, std::string& out) {
  if (r == static_cast<unsigned char>(quote) || r == '\\') {
    out += '\\';
    out += static_cast<char>(r);
    return;
  }
  if (internal::IsPrintable(r)) {
    internal::AppendRune(r, out);
    return;
  }
  static constexpr char kNamed[] = "abtnvfr";  // escapes for 7 to 13
  if (r >= 7 && r <= 13) {
    out += '\\';
    out += kNamed[r - 7];
  } else if (r < 0x20 || r == 0x7F) {
    out += "\\x";
    AppendHex(r, 2, out);
  } else if (r < 0x10000) {
    out += "\\u";
    AppendHex(r, 4, out);
  } else {
    out += "\\U";
    AppendHex(r, 8, out);
  }
}

}  // namespace

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const internal::Rune rune = internal::DecodeRune(text, pos);
    if (rune.valid) {
      AppendEscaped(rune.r, '"', out);
    } else {
      out += "\\x";
      AppendHex(static_cast<unsigned char>(text[pos]), 2, out);
    }
    pos += rune.len;
  }
  out += '"';
  return out;
}

// A letter is one byte, so a byte from 0x80 up cannot be a UTF-8 sequence of
// its own. It is shown as the character with that value, U+0080 to U+00FF:
// 'é' for 0xE9, '\u0085' for a non-printable one. Messages about a short
// letter then always name a character instead of a lone \x byte.
std::string QuoteLetter(char letter) {
  std::string out = "'";
  AppendEscaped(static_cast<unsigned char>(letter), '\'', out);
  out += '\'';
  return out;
}

}  // namespace skelwy::app
