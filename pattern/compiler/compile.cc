/*
 * Turns a pattern's text into a tree in one pass from left to right. The trimmed text is decoded a
 * code point at a time, and each goes to the Parser as a symbol, a wrapper or a group event, while
 * literal groups of plain ASCII text are handed over whole. The first error ends the pass;
 * otherwise the Parser's Build gives the result.
 */
#include "pattern/compiler/compile.h"

#include <cstddef>
#include <optional>

#include "pattern/compiler/parser.h"
#include "pattern/syntax/table.h"
#include "pattern/wrappers/wrapper.h"
#include "unicode/utf8.h"

namespace skelwy::internal {

bool IsWhiteSpace(char32_t r) {
  switch (r) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return r >= 0x2000 && r <= 0x200A;
  }
}

namespace {

// Length of the valid code point that ends at s[end), or 0.
std::size_t LastRuneLength(std::string_view s, std::size_t end) {
  // The decode must be valid and span exactly len bytes, so a tail byte alone is not taken for a
  // character: for E3 80 80 (U+3000), lengths 1 and 2 start on continuation bytes and fail, and 3
  // matches.
  for (std::size_t len = 1; len <= 4 && len <= end; ++len) {
    const Rune r = DecodeRune(s, end - len);
    if (r.valid && static_cast<std::size_t>(r.len) == len) return len;
  }
  return 0;
}

}  // namespace

std::size_t PlainGroupEnd(std::string_view pattern, std::size_t open) {
  std::size_t length = 0;  // of the alternative so far
  for (std::size_t i = open + 1; i < pattern.size(); ++i) {
    const auto b = static_cast<unsigned char>(pattern[i]);
    if (b >= 0x80) return 0;
    if (const SyntaxCharacter* syntax = SyntaxOf(b)) {
      // A close lies at open + 1 or later, which leaves 0 free to mean no plain group.
      if (syntax->role == SyntaxRole::kCloseLiteral) return i;
      if (syntax->role != SyntaxRole::kSplit) return 0;
      length = 0;
    } else if (++length > kLongestJoin) {
      return 0;
    }
  }
  return 0;
}

std::string_view TrimWhiteSpace(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    const Rune r = DecodeRune(s, begin);
    if (!r.valid || !IsWhiteSpace(r.r)) break;
    begin += static_cast<std::size_t>(r.len);
  }
  std::size_t end = s.size();
  while (end > begin) {
    const std::size_t len = LastRuneLength(s, end);
    // An invalid tail gives length 0 and ends the trim, so broken bytes stay in the pattern.
    if (len == 0 || !IsWhiteSpace(DecodeRune(s, end - len).r)) break;
    end -= len;
  }
  return s.substr(begin, end - begin);
}

namespace {

Result<NodeId> CompileWith(std::string_view pattern, Parser& p) {
  pattern = TrimWhiteSpace(pattern);
  if (pattern.empty()) return Error(ErrorCode::kEmptyStack);
  for (std::size_t pos = 0; pos < pattern.size();) {
    const Rune r = DecodeRune(pattern, pos);
    std::optional<ErrorCode> err;
    const SyntaxCharacter* syntax = SyntaxOf(r.r);
    if (syntax == nullptr) {
      err = p.OnSymbol(r.r);
    } else if (const WrapperKind* wrapper = WrapperFor(syntax->role)) {
      err = p.Wrap(wrapper->wrapper);
    } else {
      switch (syntax->role) {
        case SyntaxRole::kOpenLiteral:
          // Most of a template is such groups: each alternative one text.
          if (const std::size_t close = PlainGroupEnd(pattern, pos); close != 0) {
            // Both brackets are left out: "(ab|c)" at 0 closes at 5, so "ab|c" is passed and pos
            // becomes 6. The continue skips the step by r.len below, which would jump a further
            // character.
            p.OnPlainGroup(pattern.substr(pos + 1, close - pos - 1));
            pos = close + 1;
            continue;
          }
          // The bracket's offset goes along because a group left open is only found at the end.
          p.OnGroupStart(true, pos);
          break;
        case SyntaxRole::kOpenSymbols:
          p.OnGroupStart(false, pos);
          break;
        case SyntaxRole::kCloseLiteral:
          err = p.OnGroupEnd(true);
          break;
        case SyntaxRole::kCloseSymbols:
          err = p.OnGroupEnd(false);
          break;
        case SyntaxRole::kSplit:
          err = p.OnGroupSplit();
          break;
        default:  // the wrappers', filed above
          break;
      }
    }
    if (err) return Error(*err, pos);
    pos += static_cast<std::size_t>(r.len);
  }
  return p.Build();
}

}  // namespace

Result<NodeId> CompileTree(std::string_view pattern, const Dictionary* dictionary, Tree& tree) {
  Parser p(tree, dictionary);
  return CompileWith(pattern, p);
}

Result<NodeId> CompileTree(std::string_view pattern, const CompiledDictionary& letters,
                           Tree& tree) {
  Parser p(tree, nullptr, &letters);
  return CompileWith(pattern, p);
}

}  // namespace skelwy::internal
