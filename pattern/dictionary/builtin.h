// The built-in symbol letters' lists, as constant data.
#ifndef SKELWY_PATTERN_DICTIONARY_BUILTIN_H_
#define SKELWY_PATTERN_DICTIONARY_BUILTIN_H_

#include <span>
#include <string_view>

namespace skelwy::internal {

/// The texts that built-in letter r stands for; empty for any other r.
std::span<const std::string_view> BuiltinList(char32_t r) noexcept;

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_DICTIONARY_BUILTIN_H_
