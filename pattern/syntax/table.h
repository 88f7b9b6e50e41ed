// The syntax characters' one table, as constant data for the compiler and
// for Syntax().
#ifndef SKELWY_PATTERN_SYNTAX_TABLE_H_
#define SKELWY_PATTERN_SYNTAX_TABLE_H_

#include <array>

#include "skelwy/syntax.h"

namespace skelwy::internal {

inline constexpr SyntaxCharacter kSyntax[] = {
    {'!', SyntaxRole::kCapitalize, "capitalise the component it applies to", "capitalize"},
    {'~', SyntaxRole::kReverse, "reverse the component it applies to", "reverse"},
    {'(', SyntaxRole::kOpenLiteral, "open a literal group: symbol letters stand for themselves",
     "openLiteral"},
    {'<', SyntaxRole::kOpenSymbols, "open a symbol group: symbol letters are symbols again",
     "openSymbols"},
    {')', SyntaxRole::kCloseLiteral, "close a literal group", "closeLiteral"},
    {'>', SyntaxRole::kCloseSymbols, "close a symbol group", "closeSymbols"},
    {'|', SyntaxRole::kSplit, "separate a group's alternatives", "split"},
};

// Each ASCII character's place in kSyntax plus one, 0 for none: the
// compiler's look-up, made from the table when compiling the engine.
inline constexpr std::array<unsigned char, 128> kSyntaxByByte = [] {
  std::array<unsigned char, 128> by{};
  unsigned char place = 0;
  for (const SyntaxCharacter& s : kSyntax) by[static_cast<unsigned char>(s.character)] = ++place;
  return by;
}();

// The entry for `c`, or nullptr when it is no syntax character.
constexpr const SyntaxCharacter* SyntaxOf(char32_t c) noexcept {
  if (c >= kSyntaxByByte.size() || kSyntaxByByte[c] == 0) return nullptr;
  return &kSyntax[kSyntaxByByte[c] - 1];
}

// The character that plays `role`, for code that writes patterns.
constexpr char CharacterOf(SyntaxRole role) noexcept {
  for (const SyntaxCharacter& s : kSyntax) {
    if (s.role == role) return s.character;
  }
  return '\0';
}

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_SYNTAX_TABLE_H_
