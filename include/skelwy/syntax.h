// The characters of the pattern language that are not text: the wrappers,
// the brackets and the bar. One table, which the compiler reads, and which
// the page, the bindings and the docs read through Syntax().
#ifndef SKELWY_SYNTAX_H_
#define SKELWY_SYNTAX_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "skelwy/export.h"
#include "skelwy/language.h"

namespace skelwy {

/// What a syntax character does.
enum class SyntaxRole : std::uint8_t {
  kCapitalize,    // "!": title-case the component it applies to
  kReverse,       // "~": reverse the component it applies to
  kOpenLiteral,   // "(": a group whose symbol letters stand for themselves
  kOpenSymbols,   // "<": a group whose symbol letters are symbols
  kCloseLiteral,  // ")"
  kCloseSymbols,  // ">"
  kSplit,         // "|": between a group's alternatives
};

/// One syntax character, with what it does in words.
struct SyntaxCharacter {
  char character;            // '!'
  SyntaxRole role;           // SyntaxRole::kCapitalize
  std::string_view meaning;  // "capitalise the component it applies to"
  /// The role's name for code in other languages ("capitalize",
  /// "openLiteral"), so that no binding keeps a list of the roles.
  std::string_view role_name;
};

/// The seven syntax characters, ! ~ ( < ) > |, in that order. Every other
/// character of a pattern is a symbol letter or stands for itself; none of
/// these can be a dictionary's letter.
[[nodiscard]] SKELWY_API std::span<const SyntaxCharacter> Syntax() noexcept;

/// Whether `c` is one of the syntax characters.
[[nodiscard]] SKELWY_API bool IsSyntaxCharacter(char32_t c) noexcept;

}  // namespace skelwy

#endif  // SKELWY_SYNTAX_H_
