// The collapser: shortens runs of one repeated code point.
#ifndef SKELWY_PATTERN_WRAPPERS_COLLAPSER_H_
#define SKELWY_PATTERN_WRAPPERS_COLLAPSER_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace skelwy::internal {

/// Set for the ten letters whose runs shrink to one: a h i j q u v w x y.
constexpr bool needCollapse(char32_t r) {
  return r == U'a' || (r >= U'h' && r <= U'j') || r == U'q' || (r >= U'u' && r <= U'y');
}

/// Collapses the runs of buf[start:] in place; invalid bytes become U+FFFD.
void CollapseTail(std::string& buf, std::size_t start);

inline constexpr std::size_t kNotAscii = static_cast<std::size_t>(-1);

/// Collapses the runs of the n bytes at p in place and returns the new
/// length, or returns kNotAscii, leaving them as they were, when one is not
/// ASCII. Reads (never writes) up to 16 bytes past p + n.
std::size_t CollapseAscii(char* p, std::size_t n);

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_WRAPPERS_COLLAPSER_H_
