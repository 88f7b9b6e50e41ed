// Quoting for error messages: a text in double quotes or a single byte in
// single quotes, with backslash escapes for anything that would not show.
#ifndef SKELWY_APP_QUOTE_H_
#define SKELWY_APP_QUOTE_H_

#include <string>
#include <string_view>

namespace skelwy::app {

/// `text` between double quotes. A backslash goes before `"` and `\`; bytes
/// 7 to 13 become \a \b \t \n \v \f \r; other bytes below 32, byte 127 and
/// bytes that are not valid UTF-8 become \x with two hex digits; other
/// non-printable characters become \u with four or \U with eight hex digits.
std::string Quote(std::string_view text);

/// `letter` between single quotes, escaped as Quote does but with `'` taking
/// the place of `"`.
std::string QuoteLetter(char letter);

}  // namespace skelwy::app

#endif  // SKELWY_APP_QUOTE_H_
