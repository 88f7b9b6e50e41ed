// The wrapper kinds, shared by the tree and the program. The collapser is
// not one of them: it only ever covers a whole draw, so it is a flag of
// the program (Program::collapse).
#ifndef SKELWY_PATTERN_WRAPPERS_WRAPPER_H_
#define SKELWY_PATTERN_WRAPPERS_WRAPPER_H_

#include <cstdint>

namespace skelwy::internal {

enum class Wrapper : std::uint8_t {
  kCapitalize,  // English title casing of the text
  kReverse,     // the text's code points in reverse order
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_WRAPPERS_WRAPPER_H_
