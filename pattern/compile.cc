/*
 * Turns a pattern string into a generator that draws texts. Compile trims white space from both
 * ends, settles the options, then feeds the pattern to a parser one code point at a time and stops
 * at the first error. Build comes last, since a group left open shows only once the input has
 * ended.
 */
#include "skelwy/compile.h"

#include <cstddef>
#include <string>

#include "pattern/parser.h"
#include "pattern/utf8.h"
#include "skelwy/random.h"

namespace skelwy {
namespace {

// The Unicode White_Space set.
bool IsWhiteSpace(char32_t r) {
  switch (r) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000:
      return true;
    default:
      return r >= 0x2000 && r <= 0x200A;
  }
}

// Length of the valid code point that ends at s[end), or 0.
std::size_t LastRuneLength(std::string_view s, std::size_t end) {
  // The decoded length must equal len, so that the code point ends exactly at end. For the bytes
  // C2 A0, A0 alone is invalid, then len 2 decodes U+00A0.
  for (std::size_t len = 1; len <= 4 && len <= end; ++len) {
    const internal::Rune r = internal::DecodeRune(s, end - len);
    if (r.valid && static_cast<std::size_t>(r.len) == len) return len;
  }
  return 0;
}

std::string_view TrimWhiteSpace(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    const internal::Rune r = internal::DecodeRune(s, begin);
    // An invalid byte ends the trimming and stays in the pattern.
    if (!r.valid || !IsWhiteSpace(r.r)) break;
    begin += static_cast<std::size_t>(r.len);
  }
  std::size_t end = s.size();
  while (end > begin) {
    const std::size_t len = LastRuneLength(s, end);
    if (len == 0 || !IsWhiteSpace(internal::DecodeRune(s, end - len).r)) break;
    end -= len;
  }
  return s.substr(begin, end - begin);
}

}  // namespace

Result<StringerPtr> Compile(std::string_view pattern, const std::vector<Option>& options) {
  pattern = TrimWhiteSpace(pattern);
  if (pattern.empty()) return {nullptr, ErrEmptyStack};

  config conf;
  for (const Option& opt : options) opt(conf);
  // Defaults go in after the options have run, and before conf is moved into the parser.
  if (!conf.RandIntN) conf.RandIntN = DefaultRandIntN();
  if (!conf.Dictionary) conf.Dictionary = symbolMap();

  internal::parser p(std::move(conf));
  for (std::size_t pos = 0; pos < pattern.size();) {
    const internal::Rune r = internal::DecodeRune(pattern, pos);
    Error err;
    switch (r.r) {
      case U'!': err = p.Wrap(Capitalized); break;
      case U'~': err = p.Wrap(Reversed); break;
      case U'(': p.OnGroupStart(true); break;
      case U'<': p.OnGroupStart(false); break;
      case U')': err = p.OnGroupEnd(true); break;
      case U'>': err = p.OnGroupEnd(false); break;
      case U'|': err = p.OnGroupSplit(); break;
      default: err = p.OnSymbol(r.r); break;
    }
    // pos counts bytes of the trimmed pattern, so "  )" fails at 0.
    if (err) return {nullptr, Error::Wrap("pos: " + std::to_string(pos) + " error: " + err.Text(), err)};
    pos += static_cast<std::size_t>(r.len);
  }
  return p.Build();
}

}  // namespace skelwy
